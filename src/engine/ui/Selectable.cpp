/*
 * Derives a visual state for a control from its pointer, selection and interactable flags and
 * shows it on a target graphic. The event handlers change one flag each and call
 * EvaluateAndTransition, which picks the state by priority and passes it to DoStateTransition for
 * a colour fade or a sprite swap. Nothing is stored about the state shown, so it is worked out
 * anew at each event.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/Sprite.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

Selectable::Selectable() = default;
Selectable::~Selectable() = default;

void Selectable::Awake() {
    // A target chosen earlier by code or loaded data stays, even if code chose nullptr.
    if (!targetSet_) {
        targetGraphic_ = Ref<Graphic>(GetComponent<Graphic>());
    }
}

void Selectable::OnEnable() {
    EvaluateAndTransition();
}

void Selectable::OnDisable() {
    // The exit, release or deselect events may not arrive while disabled, and stale flags would
    // show a wrong state on the next enable.
    pointerInside_ = false;
    pointerDown_ = false;
    hasSelection_ = false;
    // Called directly, because EvaluateAndTransition does nothing for a component that is not
    // active and enabled.
    DoStateTransition(SelectionState::Normal);
}

void Selectable::setInteractable(bool v) {
    if (interactable_ == v) {
        return;
    }
    // Set before the selection is dropped, so an evaluation that the deselection sets off already
    // finds the control disabled.
    interactable_ = v;
    if (!v) {
        if (EventSystem* es = EventSystem::current();
            es && es->currentSelectedGameObject() == sceneObject()) {
            es->SetSelectedGameObject(nullptr);
        }
    }
    EvaluateAndTransition();
}

Graphic* Selectable::targetGraphic() const {
    return targetGraphic_.get();
}

// Does not redraw: the new graphic takes on the current state at the next evaluation.
void Selectable::setTargetGraphic(Graphic* g) {
    targetGraphic_ = Ref<Graphic>(g);
    targetSet_ = true;
}

Image* Selectable::image() const {
    return dynamic_cast<Image*>(targetGraphic_.get());
}

// Both the control's own flag and the canvas groups around its object have to allow it.
bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::GroupsAllowInteraction(sceneObject());
}

// The order of the tests is the priority. A control both selected and under the pointer shows
// Selected, and Disabled wins over everything else.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    // Needs both flags: sliding off while holding the button ends Pressed, and sliding back brings
    // it up again, as pointerDown_ stays set until release.
    if (pointerDown_ && pointerInside_) {
        return SelectionState::Pressed;
    }
    if (hasSelection_) {
        return SelectionState::Selected;
    }
    if (pointerInside_) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) {
        es->SetSelectedGameObject(sceneObject());
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    if (IsInteractable()) {
        Select();
    }
    // Recorded even when not interactable. The state stays Disabled then, but a control enabled
    // during the hold can show Pressed.
    pointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    pointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    EvaluateAndTransition();
}

void Selectable::EvaluateAndTransition() {
    if (!isActiveAndEnabled()) {
        return;
    }
    DoStateTransition(currentSelectionState());
}

void Selectable::DoStateTransition(SelectionState state) {
    Graphic* g = targetGraphic_.get();
    if (!g) {
        return;
    }
    switch (transition) {
    case Transition::None:
    case Transition::Animation:
        return;
    case Transition::ColorTint: {
        // Starting from the normal colour covers the Normal case, which just breaks.
        Color c = colors.normalColor;
        switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
        }
        g->CrossFadeColor(c * colors.colorMultiplier, colors.fadeDuration, true, true);
        return;
    }
    case Transition::SpriteSwap: {
        Image* img = image();
        // A target that is some other kind of Graphic has no sprite to swap, so nothing happens.
        if (!img) {
            return;
        }
        // Stays null for Normal and for a state with no sprite assigned. The null is still passed
        // on below, so that the previous state's sprite does not linger.
        std::shared_ptr<Sprite> s;
        switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            s = spriteState.highlightedSprite;
            break;
        case SelectionState::Pressed:
            s = spriteState.pressedSprite;
            break;
        case SelectionState::Selected:
            s = spriteState.selectedSprite;
            break;
        case SelectionState::Disabled:
            s = spriteState.disabledSprite;
            break;
        }
        // The state sprite shows over the image's own sprite, which stays as it is.
        img->setOverrideSprite(s);
        return;
    }
    }
}

void ColorBlock::Visit(FieldVisitor& v) {
    v.Field("normalColor", normalColor);
    v.Field("highlightedColor", highlightedColor);
    v.Field("pressedColor", pressedColor);
    v.Field("selectedColor", selectedColor);
    v.Field("disabledColor", disabledColor);
    v.Field("colorMultiplier", colorMultiplier);
    v.Field("fadeDuration", fadeDuration);
}

void SpriteState::Visit(FieldVisitor& v) {
    v.Field("highlightedSprite", highlightedSprite);
    v.Field("pressedSprite", pressedSprite);
    v.Field("selectedSprite", selectedSprite);
    v.Field("disabledSprite", disabledSprite);
}

void Selectable::Visit(FieldVisitor& v) {
    v.Field("interactable", interactable_);
    v.Field("transition", transition);
    v.Field("colors", colors);
    v.Field("spriteState", spriteState);
    v.Field("targetGraphic", targetGraphic_);
    // Marks a loaded target as chosen so that Awake keeps it. When the data names none, the flag
    // is left as it was and Awake can still look for a Graphic on the same object.
    if (v.loading() && targetGraphic_) {
        targetSet_ = true;
    }
}

} // namespace engine
