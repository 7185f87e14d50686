/*
 * Helpers for dialog code: null elements are skipped, so a template may lack a button or caption.
 */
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

namespace dialogs {
void Translate(engine::Text* t) {
    if (t) {
        // The current text is the lookup key and is overwritten, so a second call would look up
        // the translation itself.
        t->setText(TextManager::GetText(t->text()));
    }
}

engine::Text* Caption(engine::SceneObject* button) {
    return button ? button->GetComponentInChildren<engine::Text>(true) : nullptr;
}

void Bind(engine::Button* b, engine::Behaviour* owner, std::function<void()> fn) {
    if (!b) {
        return;
    }
    // The listener may outlast the owner, whose raw pointer fn usually captures, so this Ref is
    // tested before each call.
    engine::Ref<engine::Behaviour> self(owner);
    b->onClick.AddListener([self, fn] {
        if (self) {
            fn();
        }
    });
}
} // namespace dialogs

