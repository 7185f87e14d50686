/*
 * A dialog component whose text and button references are handed to a FieldVisitor by Visit. Awake
 * binds the buttons to OnConfirm and OnCancel, and Init sets the texts. The references may be
 * null; the code skips such elements.
 */
#pragma once
// The exit confirmation.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

namespace engine {
class Button;
class FieldVisitor;
class SceneObject;
class Text;
} // namespace engine

class ExitConfirmPanel : public engine::Behaviour {
public:
    std::string typeName() const override { return "ExitConfirmPanel"; }

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Text> cancelText;
    engine::Ref<engine::Text> comfirmText;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> cancelButton;

    void Awake() override;
    void Init(const std::string& t);
    void OnConfirm();
    void OnCancel();
    void Visit(engine::FieldVisitor& v);
};
