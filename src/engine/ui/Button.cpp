/*
 * Turns a left click into an onClick call; other mouse buttons are ignored, and Press drops the
 * call while the button is inactive, disabled or not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/serial/FieldVisitor.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    onClick.Invoke();
}

void Button::Visit(FieldVisitor& v) {
    Selectable::Visit(v);
}

} // namespace engine
