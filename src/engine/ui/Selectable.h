#pragma once
// Base of the controls the user presses (buttons, toggles, input fields, scroll bars). It tracks
// the pointer (inside, pressed), the selection and the interactable flag, and shows the state on
// its target graphic: a colour tint, a sprite swap, or nothing.
//
// A control takes input only when it is interactable and every canvas group above lets input
// through.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class FieldVisitor;

class Graphic;
class Image;
class Sprite;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    void Visit(FieldVisitor& v);
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
    void Visit(FieldVisitor& v);
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable();
    ~Selectable() override;
    std::string typeName() const override { return "Selectable"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    bool interactable() const { return interactable_; }
    void setInteractable(bool v);
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;

    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);
    // The target graphic when it is an image.
    Image* image() const;

    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void EvaluateAndTransition();
    virtual void DoStateTransition(SelectionState state);

private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    Ref<Graphic> targetGraphic_;
    bool targetSet_ = false;
};

} // namespace engine
