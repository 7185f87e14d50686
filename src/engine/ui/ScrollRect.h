#pragma once
// A scroll view: the content rectangle moves inside the viewport by dragging, with inertia and an
// elastic or clamped edge.
//
// The normalised position is 0 when the content's left (bottom) edge is at the viewport's left
// (bottom) edge and 1 when its right (top) edge is at the viewport's right (top) edge. On an axis
// where the content is not larger than the viewport the position reads 0 or 1, and setting it moves
// nothing unless the computed shift is finite and larger than 0.01.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class FieldVisitor;

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    ScrollRect();
    ~ScrollRect() override;
    std::string typeName() const override { return "ScrollRect"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    RectTransform* content() const;
    void setContent(RectTransform* rt);
    // The viewport, or this object's rectangle when none is set.
    RectTransform* viewport() const;
    void setViewport(RectTransform* rt);
    RectTransform* viewRect() const;

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    Vec2 velocity;

    // Fires with the normalised position whenever the content or the view moved.
    UiEvent<Vec2> onValueChanged;

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 v);
    float horizontalNormalizedPosition() const { return GetNormalizedPosition(0); }
    void setHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const { return GetNormalizedPosition(1); }
    void setVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void StopMovement() { velocity = Vec2::zero(); }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Box {
        Vec2 min;
        Vec2 max;
        Vec2 size() const { return max - min; }
    };
    void UpdateBounds() const;
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    float GetNormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);
    void UpdatePrevData();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    mutable Box viewBounds_;
    mutable Box contentBounds_;
    Box prevViewBounds_;
    Box prevContentBounds_;
    Vec2 prevPosition_;
    Vec2 pointerStartLocal_;
    Vec2 contentStartPosition_;
    bool dragging_ = false;
    bool scrolling_ = false;
    bool hasPrev_ = false;
};

} // namespace engine
