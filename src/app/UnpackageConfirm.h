/*
 * Declares the dialog's state: button and label references filled through Visit, positions
 * recorded by Awake, and the action to run on confirm.
 */
#pragma once
// The unpack error dialog of the start scene, with one button or two.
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

class UnpackageConfirm : public engine::Behaviour {
public:
    std::string typeName() const override { return "UnpackageConfirm"; }

    // May be empty. It stays set after a confirm, so a later click runs it again.
    std::function<void()> OnConfirmCallback;
    engine::Ref<engine::SceneObject> okBtn;
    engine::Ref<engine::SceneObject> cancelBtn;
    engine::Ref<engine::Text> textLabel;
    // Written by Awake, read when the buttons are laid out.
    engine::Vec3 okBtnPos;
    engine::Vec3 cancelBtnPos;

    void Awake() override;
    void SetContent(const std::string& text);
    void SetOneButton();
    void SetTwoButton();
    void OnConfirm();
    void OnCancel();
    void Visit(engine::FieldVisitor& v);
};
