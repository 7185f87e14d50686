/*
 * Asks whether to go on with a download. Awake wires the two buttons, Init fills in the texts, and
 * a click then either closes the dialog and runs OnConfirmCallback or quits the application. The
 * callback has to be set before the player confirms.
 */
#include "app/DownloadConfirm.h"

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

void DownloadConfirm::Awake() {
    dialogs::Bind(confirmButton.get(), this, [this] { OnConfirm(); });
    dialogs::Bind(cancelButton.get(), this, [this] { OnCancel(); });
}

void DownloadConfirm::Init(const std::string& t) {
    if (engine::Text* m = text.get()) {
        m->setText(t);
    }
    // Only the captions are translated here; t is shown as given.
    dialogs::Translate(cancelText.get());
    dialogs::Translate(comfirmText.get());
}

void DownloadConfirm::OnConfirm() {
    // Calling an empty std::function throws, so without a callback the click is ignored and the
    // dialog stays open.
    if (!OnConfirmCallback) {
        return;
    }
    // The callback is taken before the object goes: it may start work that outlives the dialog.
    auto callback = OnConfirmCallback;
    engine::Engine::Destroy(sceneObject());
    callback();
}

void DownloadConfirm::OnCancel() { engine::Application::Quit(); }

void DownloadConfirm::Visit(engine::FieldVisitor& v) {
    v.Field("text", text);
    v.Field("cancelText", cancelText);
    v.Field("comfirmText", comfirmText);
    v.Field("confirmButton", confirmButton);
    v.Field("cancelButton", cancelButton);
}
