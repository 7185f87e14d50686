#pragma once
// Shows a script error: made by the Lua host's error report from the asset "ErrorPanel" of the
// bundle "prefabs-errorpanel", under the scene object "Message".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class FieldVisitor;
class ScrollRect;
class Text;
} // namespace engine

class ErrorPanel : public engine::Behaviour {
public:
    std::string typeName() const override { return "ErrorPanel"; }

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Text> errorText;
    engine::Ref<engine::Button> okButton;

    void Awake() override;
    void Start() override;
    void SetEerror(const std::string& error);
    void OnOkButton();
    void Visit(engine::FieldVisitor& v);
};
