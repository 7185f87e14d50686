/*
 * Keeps two child objects in step with a toggle by showing one and hiding the other. Awake finds
 * the toggle and both children, sets the look once and then listens for changes; OnDestroy takes
 * the listener off again.
 */
#include "ui/ToggleState.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

engine::SceneObject* Child(const engine::Component& c, const std::string& name) {
    engine::Transform* t = c.transform()->Find(name);
    if (t == nullptr) {
        throw std::runtime_error("ToggleState: no child \"" + name + "\" under " + c.sceneObject()->name());
    }
    return t->sceneObject();
}

// Stops with a message naming the look if its reference is empty, as it is before Awake has run.
engine::SceneObject* Need(const engine::Ref<engine::SceneObject>& o, const char* what) {
    if (!o) {
        throw std::runtime_error(std::string("ToggleState: the ") + what + " look is gone");
    }
    return o.get();
}

} // namespace

void ToggleState::Awake() {
    engine::Toggle* t = GetComponent<engine::Toggle>();
    if (t == nullptr) {
        throw std::runtime_error("ToggleState: " + sceneObject()->name() + " has no toggle");
    }
    toggle = t;
    normal = Child(*this, "Pagesign2");
    highLight = Child(*this, "Pagesign1");
    // The listener hears only later changes, so the starting state is applied here. Both looks
    // must have been found by now.
    OnHighLight(t->isOn());
    listener_ = t->onValueChanged.AddListener([this](bool on) { OnHighLight(on); });
}

void ToggleState::OnDestroy() {
    // The listener holds this object's pointer and must not outlive it. An id of 0 means none is
    // registered, so a second call does nothing.
    if (engine::Toggle* t = toggle.get(); t != nullptr && listener_ != 0) {
        t->onValueChanged.RemoveListener(listener_);
    }
    listener_ = 0;
}

void ToggleState::OnHighLight(bool on) {
    Need(normal, "normal")->SetActive(!on);
    Need(highLight, "highlighted")->SetActive(on);
}

void ToggleState::RenameTitle(const std::string& title) {
    // Both looks are checked before either title changes. The argument true also searches inactive
    // objects, and a look without a text is passed over.
    for (engine::SceneObject* look : {Need(normal, "normal"), Need(highLight, "highlighted")}) {
        if (engine::Text* text = look->GetComponentInChildren<engine::Text>(true)) {
            text->setText(title);
        }
    }
}
