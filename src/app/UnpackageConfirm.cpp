/*
 * Drives a dialog with a text, a confirm button and a cancel button. Awake records the button
 * positions and binds the clicks, so it has to run before SetOneButton or SetTwoButton, which
 * place the confirm button from the recorded position. Confirming hides the dialog and runs the
 * callback; cancelling quits the application.
 */
#include "app/UnpackageConfirm.h"

#include "app/DialogButtons.h"
#include "content/TextManager.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/SDKManager.h"

void UnpackageConfirm::Awake() {
    if (engine::SceneObject* ok = okBtn.get()) {
        okBtnPos = ok->transform()->localPosition();
        dialogs::Bind(ok->GetComponent<engine::Button>(), this, [this] { OnConfirm(); });
    }
    if (engine::SceneObject* cancel = cancelBtn.get()) {
        cancelBtnPos = cancel->transform()->localPosition();
        dialogs::Bind(cancel->GetComponent<engine::Button>(), this, [this] { OnCancel(); });
    }
}

void UnpackageConfirm::SetContent(const std::string& t) {
    if (engine::Text* label = textLabel.get()) {
        label->setText(t);
    }
    dialogs::Translate(dialogs::Caption(okBtn.get()));
    dialogs::Translate(dialogs::Caption(cancelBtn.get()));
}

void UnpackageConfirm::SetOneButton() {
    if (engine::SceneObject* ok = okBtn.get()) {
        ok->SetActive(true);
        // Only x is replaced: a button recorded at (-120, -80, 0) moves to (0, -80, 0).
        ok->transform()->setLocalPosition(engine::Vec3(0.0f, okBtnPos.y, okBtnPos.z));
    }
    if (engine::SceneObject* cancel = cancelBtn.get()) {
        cancel->SetActive(false);
    }
}

void UnpackageConfirm::SetTwoButton() {
    if (engine::SceneObject* ok = okBtn.get()) {
        ok->SetActive(true);
        ok->transform()->setLocalPosition(okBtnPos);
    }
    if (engine::SceneObject* cancel = cancelBtn.get()) {
        cancel->SetActive(true);
    }
}

void UnpackageConfirm::OnConfirm() {
    // Copied before the call, so the callback may assign a new OnConfirmCallback without
    // destroying the function being run. Hiding comes first, so a callback can show the dialog
    // again.
    auto callback = OnConfirmCallback;
    sceneObject()->SetActive(false);
    if (callback) {
        callback();
    }
}

void UnpackageConfirm::OnCancel() { engine::Application::Quit(); }

void UnpackageConfirm::Visit(engine::FieldVisitor& v) {
    v.Field("okBtn", okBtn);
    v.Field("cancelBtn", cancelBtn);
    v.Field("textLabel", textLabel);
}
