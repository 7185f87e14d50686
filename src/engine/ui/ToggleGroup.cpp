/*
 * Enforces the one-on rule over a list of registered toggles, in registration order. Toggle::Set
 * calls NotifyToggleOn, which switches the others off through their own setters; those calls come
 * back here through AnyTogglesOn. A toggle must therefore be on before it notifies.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : toggles_) {
        if (r.get() == t) {
            return;
        }
    }
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also sweeps out references whose toggle is gone.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [t](const Ref<Toggle>& r) { return !r.get() || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
    // Setters can run listeners that register or unregister toggles, so the loop walks a copy.
    // Toggles already off return early from Set, without a callback.
    const auto copy = toggles_;
    for (auto& r : copy) {
        Toggle* other = r.get();
        if (!other || other == t) {
            continue;
        }
        if (sendCallback) {
            other->setIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_) {
        if (Toggle* t = r.get(); t && t->isOn()) {
            out.push_back(t);
        }
    }
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (auto& r : toggles_) {
        if (Toggle* t = r.get(); t && t->isOn()) {
            return t;
        }
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // Lifts the rule for the duration, since otherwise Toggle::Set would turn the last toggle
    // straight back on.
    const bool old = allowSwitchOff;
    allowSwitchOff = true;
    const auto copy = toggles_;
    for (auto& r : copy) {
        if (Toggle* t = r.get()) {
            if (sendCallback) {
                t->setIsOn(false);
            } else {
                t->SetIsOnWithoutNotify(false);
            }
        }
    }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || AnyTogglesOn()) {
        return;
    }
    // Picks the first live toggle and fires its callback. An empty list changes nothing.
    for (auto& r : toggles_) {
        if (Toggle* t = r.get()) {
            t->setIsOn(true);
            return;
        }
    }
}

void ToggleGroup::Visit(FieldVisitor& v) {
    v.Field("allowSwitchOff", allowSwitchOff);
}

} // namespace engine
