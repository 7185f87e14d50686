#pragma once
// A float animation easing out along a quadratic: from + (1 − (1 − k)²) × (to − from), k = time ÷ duration.
#include <functional>

#include "script/NumberEvent.h"

namespace Brimwork {

class FloatEvent : public NumberEvent {
public:
    using Setter = std::function<void(float)>;
    FloatEvent(ScriptHandle handle, Setter setter, float from, float to, float duration);

    float ValueAt(float elapsed) const;

    Setter setter;
    float from;
    float to;

protected:
    void SetAt(float elapsed) override;
    void SetEnd() override;
};

} // namespace Brimwork
