#pragma once
// What the panel manager asks of the script component of a panel: the table of one of its scripts
// and the panel notifications ("OnPanelEnter", "OnPanelHide", "OnPanelResume", "OnPanelClose").
// The script component implements it; a panel without one gets no notifications.
#include <memory>
#include <string>

namespace Brimwork {

class PanelScript {
public:
    // An opaque script value (a table); null stands for nil.
    using Table = std::shared_ptr<void>;

    virtual ~PanelScript() = default;
    // The table of the first script whose file name, after its last "/", is `name`; null when none.
    virtual Table PanelTable(const std::string& name) = 0;
    // Calls `function` on every script table that has it, with the component's first table.
    virtual void PanelNotify(const std::string& function) = 0;
};

} // namespace Brimwork
