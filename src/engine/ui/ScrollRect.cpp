/*
 * Moves a content rectangle within a view rectangle in answer to dragging, scrolling and code.
 * UpdateBounds measures both as boxes in the view's local space, and CalculateOffset reads those
 * cached boxes to tell how far a move would leave a gap at an edge, so the boxes must be fresh
 * before it is called. The drag and scroll handlers place the content at once. LateUpdate then
 * applies the spring and inertia, derives the velocity during a drag and reports changes to
 * listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

ScrollRect::ScrollRect() = default;
ScrollRect::~ScrollRect() = default;

RectTransform* ScrollRect::content() const {
    return content_.get();
}
void ScrollRect::setContent(RectTransform* rt) {
    content_ = Ref<RectTransform>(rt);
}
RectTransform* ScrollRect::viewport() const {
    return viewport_.get();
}
void ScrollRect::setViewport(RectTransform* rt) {
    viewport_ = Ref<RectTransform>(rt);
}

// Falls back to the owner's transform, and gives nullptr when there is no owner or its transform
// is not a RectTransform.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) {
        return v;
    }
    return owner_ ? dynamic_cast<RectTransform*>(owner_->transform()) : nullptr;
}

void ScrollRect::UpdateBounds() const {
    RectTransform* view = viewRect();
    if (!view) {
        viewBounds_ = contentBounds_ = Box{};
        return;
    }
    const Rect vr = view->rect();
    viewBounds_ = Box{vr.min(), vr.max()};
    RectTransform* c = content_.get();
    if (!c) {
        contentBounds_ = Box{};
        return;
    }
    Vec2 mn(Maths::Infinity, Maths::Infinity);
    Vec2 mx(Maths::NegativeInfinity, Maths::NegativeInfinity);
    // Going through world space takes in the content's scale and rotation; a rotated content is
    // measured by the upright box around its corners.
    for (const Vec3& w : c->GetWorldCorners()) {
        const Vec2 p = view->InverseTransformPoint(w).xy();
        mn = Vec2::Min(mn, p);
        mx = Vec2::Max(mx, p);
    }
    // Content smaller than the view is padded to the view's size around its pivot.
    Vec2 size = mx - mn;
    Vec2 centre = (mn + mx) * 0.5f;
    const Vec2 pivot = c->pivot();
    for (int i = 0; i < 2; ++i) {
        // With a view 100 high and a content 60 high with pivot 1, the excess is 40 and the centre
        // moves down by 20. The box's top edge stays where it was and all the padding goes below.
        const float excess = viewBounds_.size()[i] - size[i];
        if (excess > 0.0f) {
            centre[i] -= excess * (pivot[i] - 0.5f);
            size[i] = viewBounds_.size()[i];
        }
    }
    contentBounds_ = Box{centre - size * 0.5f, centre + size * 0.5f};
}

// Returns the correction to add to a move so that no gap is left. For a view from 0 to 100 and
// content from -50 to 150, a move of 70 puts the left edge at 20, so the offset is -20. As
// UpdateBounds pads the content to at least the view's size, a gap opens on one side at a time.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) {
        return offset;
    }
    Vec2 mn = contentBounds_.min;
    Vec2 mx = contentBounds_.max;
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        if (mn.x > viewBounds_.min.x) {
            offset.x = viewBounds_.min.x - mn.x;
        } else if (mx.x < viewBounds_.max.x) {
            offset.x = viewBounds_.max.x - mx.x;
        }
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        if (mx.y < viewBounds_.max.y) {
            offset.y = viewBounds_.max.y - mx.y;
        } else if (mn.y > viewBounds_.min.y) {
            offset.y = viewBounds_.min.y - mn.y;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content_.get();
    if (!c) {
        return;
    }
    const Vec2 current = c->anchoredPosition();
    if (!horizontal) {
        position.x = current.x;
    }
    if (!vertical) {
        position.y = current.y;
    }
    if (position.x != current.x || position.y != current.y) {
        c->setAnchoredPosition(position);
        // The cached boxes described the content before the move; LateUpdate compares them with
        // the previous ones later on.
        UpdateBounds();
    }
}

float ScrollRect::GetNormalizedPosition(int axis) const {
    UpdateBounds();
    const float contentSize = contentBounds_.size()[axis];
    const float viewSize = viewBounds_.size()[axis];
    // Padding makes the sizes equal here, so the division below would be by zero or nearly so.
    if (contentSize <= viewSize || Maths::Approximately(contentSize, viewSize)) {
        return viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
    }
    // A view starting at 0 and 100 wide over content starting at -50 and 200 wide gives 50 / 100 =
    // 0.5.
    return (viewBounds_.min[axis] - contentBounds_.min[axis]) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content_.get();
    if (!c) {
        return;
    }
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // For the same boxes, a value of 0.25 puts the content's lower edge at 0 - 0.25 * 100 = -25, a
    // shift of 25 from -50.
    const float contentMin = viewBounds_.min[axis] - value * hidden;
    Vec3 local = c->localPosition();
    const float newLocal = local[axis] + contentMin - contentBounds_.min[axis];
    // A NaN or infinite shift fails this test and leaves the axis alone.
    if (std::fabs(local[axis] - newLocal) > 0.01f) {
        local[axis] = newLocal;
        // Written as a local position, so the horizontal and vertical switches do not hold it
        // back. The content takes it over into its anchored position at the next read.
        c->setLocalPosition(local);
        // Left-over speed would carry the content away from the position just set.
        velocity[axis] = 0.0f;
        UpdateBounds();
    }
}

Vec2 ScrollRect::normalizedPosition() const {
    return Vec2(horizontalNormalizedPosition(), verticalNormalizedPosition());
}

void ScrollRect::setNormalizedPosition(Vec2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// Damps an overstretch so that it grows ever more slowly and stays below the view's size. In a
// view of 100, a pull of 100 gives about 35.5 and a pull of 1000 about 84.6; the sign follows the
// pull.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0.0f) {
        return 0.0f;
    }
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Maths::Sign(overStretching);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    // Stops content that is still gliding from an earlier drag.
    velocity = Vec2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_) {
        return;
    }
    UpdateBounds();
    pointerStartLocal_ = Vec2::zero();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(
        viewRect(), eventData.position, eventData.pressEventCamera(), pointerStartLocal_);
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() ||
        !content_) {
        return;
    }
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position,
                                                                  eventData.pressEventCamera(), local)) {
        return;
    }
    UpdateBounds();
    // Worked out from the start of the drag each time instead of adding up steps, so the edge
    // corrections of earlier events do not pile up.
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    const Vec2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0.0f) {
            // The offset has already brought the content back to the edge; this lets part of the
            // pull through again. Pulled 100 past the left edge of a view 100 wide, the offset is
            // -100 and the content ends about 35.5 past it.
            position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        }
        if (offset.y != 0.0f) {
            position.y -= RubberDelta(offset.y, viewBounds_.size().y);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    // The velocity is kept, and LateUpdate turns it into the glide after release.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content_) {
        return;
    }
    UpdateBounds();
    Vec2 delta = eventData.scrollDelta;
    // A positive scroll lowers the content's y, which brings what lies above into view.
    delta.y *= -1.0f;
    if (vertical && !horizontal) {
        // A view that moves on one axis takes whichever scroll component is larger, so a sideways
        // scroll of 3 beats a vertical one of 1 and still moves a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0.0f;
    }
    Vec2 position = content_->anchoredPosition() + delta * scrollSensitivity;
    // Only the clamped type is corrected here; an elastic one may overshoot and is drawn back by
    // LateUpdate.
    if (movementType == MovementType::Clamped) {
        position += CalculateOffset(position - content_->anchoredPosition());
    }
    scrolling_ = true;
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity = Vec2::zero();
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content_ ? content_->anchoredPosition() : Vec2::zero();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) {
        return;
    }
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const Vec2 offset = CalculateOffset(Vec2::zero());
    // The velocity step needs a positive dt, and a content at rest inside its edges is left alone.
    if (!dragging_ && dt > 0.0f && (offset != Vec2::zero() || velocity != Vec2::zero())) {
        Vec2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity[axis];
                float smoothTime = elasticity;
                if (scrolling_) {
                    smoothTime *= 3.0f;
                }
                // Aims at the nearest position without a gap; speed goes in as the current
                // velocity and comes out updated for the next frame.
                position[axis] = Maths::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                   smoothTime, Maths::Infinity, dt);
                if (std::fabs(speed) < 1.0f) {
                    speed = 0.0f;
                }
                velocity[axis] = speed;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, whatever the frame
                // rate. At 0.135 a speed of 100 falls to about 36.7 after half a second and 13.5
                // after a whole one.
                velocity[axis] *= std::pow(decelerationRate, dt);
                // Decay alone would never reach zero; cutting off below 1 lets the content come to
                // rest.
                if (std::fabs(velocity[axis]) < 1.0f) {
                    velocity[axis] = 0.0f;
                }
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            position += CalculateOffset(position - c->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0.0f) {
        const Vec2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends towards the latest speed, by a fifth at a dt of 0.02, so one jerky frame does not
        // decide the glide after release.
        velocity = Vec2::Lerp(velocity, newVelocity, dt * 10.0f);
    }
    auto same = [](const Box& a, const Box& b) { return a.min == b.min && a.max == b.max; };
    // hasPrev_ is false until the first pass, so listeners are told the starting position once.
    if (!hasPrev_ || !same(viewBounds_, prevViewBounds_) || !same(contentBounds_, prevContentBounds_) ||
        c->anchoredPosition() != prevPosition_) {
        onValueChanged.Invoke(normalizedPosition());
        // Stored after the listeners have run, so a move they make through the normalised position
        // setters is already included and does not fire again next frame.
        UpdatePrevData();
    }
    // The slower spring lasts for the one LateUpdate that follows a scroll.
    scrolling_ = false;
}

void ScrollRect::Visit(FieldVisitor& v) {
    v.Field("content", content_);
    v.Field("viewport", viewport_);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("movementType", movementType);
    v.Field("elasticity", elasticity);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
    v.Field("scrollSensitivity", scrollSensitivity);
}

} // namespace engine
