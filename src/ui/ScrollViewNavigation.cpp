/*
 * Works out how far the content has to move for an item to reach the wanted place in the viewport,
 * and tweens the scroll view's normalised position by that share. The three public calls differ
 * only in the direction they hand to ScrollTo, which runs SetUp first, so they also work before
 * Start. Both points are taken to world space and then into the scroll view's space, so item and
 * viewport may sit under different parents.
 */
#include "ui/ScrollViewNavigation.h"

#include <memory>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Maths.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

void ScrollViewNavigation::Visit(engine::FieldVisitor& v) {
    v.Field("scrollSpeed", scrollSpeed);
    v.Field("scrollRect", scrollRect);
    v.Field("viewport", viewport);
    v.Field("content", content);
}

namespace {

RectTransform* RectOf(engine::Transform* t) { return dynamic_cast<RectTransform*>(t); }

// Gives the rectangle of the first child of t. A missing parent, a parent without children and a
// first child without a rectangle all end in an exception that names what was looked for.
RectTransform* Child0(engine::Transform* t, const char* what) {
    if (t == nullptr || t->childCount() == 0) {
        throw std::runtime_error(std::string("ScrollViewNavigation: no ") + what);
    }
    RectTransform* r = RectOf(t->GetChild(0));
    if (r == nullptr) {
        throw std::runtime_error(std::string("ScrollViewNavigation: the ") + what + " has no rectangle");
    }
    return r;
}

// The centre of r in its parent's space, moved up by shift, in world space.
Vec3 WorldCentre(const RectTransform& r, float shift) {
    const engine::Rect rect = r.rect();
    const Vec2 pivot = r.pivot();
    // localPosition is where the pivot lies, so the centre is offset from it: a 200 by 100
    // rectangle with pivot (0, 1) has its centre 100 to the right and 50 down.
    Vec3 p = r.localPosition() + Vec3((0.5f - pivot.x) * rect.width, (0.5f - pivot.y) * rect.height, 0.0f);
    p.y += shift;
    engine::Transform* parent = r.parent();
    return parent != nullptr ? parent->TransformPoint(p) : p;
}

} // namespace

void ScrollViewNavigation::SetUp() {
    if (!scrollRect) {
        scrollRect = GetComponent<engine::ScrollRect>();
    }
    // With a Mask on this object its own rectangle is the viewport, otherwise its first child is.
    // This has to come before content, which is looked up under the viewport.
    if (!viewport) {
        viewport = GetComponent<engine::Mask>() != nullptr ? RectOf(transform()) : Child0(transform(), "viewport");
    }
    if (!content) {
        content = Child0(viewport.get(), "content");
    }
}

void ScrollViewNavigation::Navigate(RectTransform* item) { ScrollTo(item, 0.0f); }
void ScrollViewNavigation::NavigateToTop(RectTransform* item) { ScrollTo(item, 1.0f); }
void ScrollViewNavigation::NavigateToBottom(RectTransform* item) { ScrollTo(item, -1.0f); }

void ScrollViewNavigation::ScrollTo(RectTransform* item, float direction) {
    SetUp();
    if (item == nullptr) {
        throw std::invalid_argument("ScrollViewNavigation: no item to show");
    }
    engine::ScrollRect* view = scrollRect.get();
    if (view == nullptr) {
        throw std::runtime_error("ScrollViewNavigation: " + sceneObject()->name() + " has no scroll view");
    }
    const engine::Rect vp = viewport->rect();
    const engine::Rect ct = content->rect();
    const Vec3 i = WorldCentre(*item, 0.0f);
    // The place the item's centre should reach. With a viewport 400 high and an item 100 high the
    // shift is 150 up for the top, 150 down for the bottom and 0 for the centre.
    const Vec3 v = WorldCentre(*viewport, direction * (vp.height / 2 - item->rect().height / 2));
    const Vec3 d = view->transform()->InverseTransformVector(v) - view->transform()->InverseTransformVector(i);
    // Only the part of the content that exceeds the viewport can scroll, so that is the unit. For
    // content 1000 high, a viewport 400 high and a move of 150 up, n.y is 0.25.
    const Vec2 n(d.x / (ct.width - vp.width), d.y / (ct.height - vp.height));
    const Vec2 current = view->normalizedPosition();
    // Subtracted because the content moves up as the vertical position falls from 1 (top) to 0:
    // from 1 the example goes to 0.75. The clamp stops at the content's ends, so items near them
    // may miss the exact alignment.
    const Vec2 target(engine::Maths::Clamp01(current.x - n.x), engine::Maths::Clamp01(current.y - n.y));
    const engine::Ref<engine::ScrollRect> ref(view);
    // The tween can outlive the scroll view, so both closures hold a Ref and test it at each step:
    // without the view the getter gives the starting position and the setter does nothing.
    engine::Tweens::To(
        [ref, current]() { return ref ? ref->normalizedPosition() : current; },
        [ref](Vec2 p) {
            if (engine::ScrollRect* s = ref.get()) {
                s->setNormalizedPosition(p);
            }
        },
        target, scrollSpeed)
        ->SetTarget(view);
}
