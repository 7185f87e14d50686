/*
 * Shows an error text in a scrollable panel that scales in and fades out. Awake wires the OK
 * button, Start runs the opening tween, SetEerror fills and sizes the text, and OK fades the panel
 * before destroying it.
 */
#include "app/ErrorPanel.h"

#include "app/DialogButtons.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

void ErrorPanel::Awake() {
    dialogs::Bind(okButton.get(), this, [this] { OnOkButton(); });
}

void ErrorPanel::Start() {
    transform()->setLocalScale(engine::Vec3::zero());
    engine::Tweens::Scale(transform(), 1.0f, 0.2f);
}

// Vertical scrolling is off while the content changes height and is switched on again at the end.
void ErrorPanel::SetEerror(const std::string& error) {
    engine::ScrollRect* scroll = scrollRect.get();
    if (scroll) {
        scroll->vertical = false;
    }
    if (engine::Text* t = errorText.get()) {
        t->setText(error);
        if (auto* rt = dynamic_cast<engine::RectTransform*>(t->transform())) {
            // The height is read after setText, since it depends on the new text.
            rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, t->preferredHeight());
        }
    }
    if (scroll) {
        scroll->vertical = true;
    }
}

void ErrorPanel::OnOkButton() {
    engine::CanvasGroup* group = engine::CanvasGroup::GetOrAdd(sceneObject());
    engine::Ref<engine::SceneObject> self(sceneObject());
    // The tween outlives this call, so the callback holds a Ref and destroys the object only if it
    // still exists, for example after a second click started another fade.
    engine::Tweens::Fade(group, 0.0f, 0.2f)->OnComplete([self] {
        if (self) {
            engine::Engine::Destroy(self.get());
        }
    });
}

void ErrorPanel::Visit(engine::FieldVisitor& v) {
    v.Field("scrollRect", scrollRect);
    v.Field("errorText", errorText);
    v.Field("okButton", okButton);
}
