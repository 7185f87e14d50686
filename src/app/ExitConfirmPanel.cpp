/*
 * Asks before leaving the game. Awake wires the buttons and Init sets the question and translates
 * the captions; confirming hands the exit to SDKManager, while cancelling only hides the panel.
 */
#include "app/ExitConfirmPanel.h"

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

void ExitConfirmPanel::Awake() {
    dialogs::Bind(confirmButton.get(), this, [this] { OnConfirm(); });
    dialogs::Bind(cancelButton.get(), this, [this] { OnCancel(); });
}

void ExitConfirmPanel::Init(const std::string& t) {
    if (engine::Text* m = text.get()) {
        m->setText(t);
    }
    dialogs::Translate(cancelText.get());
    dialogs::Translate(comfirmText.get());
}

void ExitConfirmPanel::OnConfirm() { SDKManager::Instance().ExitGame(); }
// The object is deactivated, not destroyed, so the same panel can be activated again with its
// listeners and texts in place.
void ExitConfirmPanel::OnCancel() { sceneObject()->SetActive(false); }

// The visitor knows each field by its string, so "comfirmText" has to stay spelled like this.
void ExitConfirmPanel::Visit(engine::FieldVisitor& v) {
    v.Field("text", text);
    v.Field("cancelText", cancelText);
    v.Field("comfirmText", comfirmText);
    v.Field("confirmButton", confirmButton);
    v.Field("cancelButton", cancelButton);
}
