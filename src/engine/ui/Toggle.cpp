/*
 * Keeps an on/off value, its graphic's alpha and the toggle's membership in a group in step. Each
 * change of value goes through Set, which stores it, lets the group overrule it, then updates the
 * graphic and tells listeners. Only an active, enabled toggle registers and obeys the group's
 * rules.
 */
#include "engine/ui/Toggle.h"

#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

Toggle::Toggle() = default;
Toggle::~Toggle() = default;

ToggleGroup* Toggle::group() const {
    return group_.get();
}

void Toggle::setGroup(ToggleGroup* g) {
    // Passing the current group again skips the unregistering, and RegisterToggle ignores the
    // duplicate.
    if (ToggleGroup* old = group_.get(); old && old != g) {
        old->UnregisterToggle(this);
    }
    group_ = Ref<ToggleGroup>(g);
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) {
            g->NotifyToggleOn(this);
        }
    }
}

Graphic* Toggle::graphic() const {
    return graphic_.get();
}

void Toggle::setGraphic(Graphic* g) {
    graphic_ = Ref<Graphic>(g);
    PlayEffect();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) {
        g->RegisterToggle(this);
        if (isOn_) {
            g->NotifyToggleOn(this);
        }
    }
    PlayEffect();
}

void Toggle::OnDisable() {
    // Once out of the list, a disabled toggle no longer counts as the one that is on.
    if (ToggleGroup* g = group_.get()) {
        g->UnregisterToggle(this);
    }
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) {
        g->UnregisterToggle(this);
    }
}

void Toggle::Set(bool on, bool sendCallback) {
    if (isOn_ == on) {
        return;
    }
    isOn_ = on;
    if (ToggleGroup* g = group_.get(); g && isActiveAndEnabled()) {
        // isOn_ is already stored, so AnyTogglesOn sees the new value. Switching off the only
        // toggle that is on finds none left and is reverted to true here, whereas one turned off
        // by NotifyToggleOn stays off because the caller already counts as on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect();
    if (sendCallback) {
        onValueChanged.Invoke(isOn_);
    }
}

void Toggle::PlayEffect() {
    if (Graphic* g = graphic_.get()) {
        g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    setIsOn(!isOn_);
}

void Toggle::Visit(FieldVisitor& v) {
    Selectable::Visit(v);
    v.Field("isOn", isOn_);
    v.Field("group", group_);
    v.Field("graphic", graphic_);
}

} // namespace engine
