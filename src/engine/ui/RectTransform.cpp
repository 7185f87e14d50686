/*
 * Keeps two descriptions of a rectangle's place in step: the anchored position and the transform's
 * local position. lastLocal_ remembers the local x and y on which both last agreed, so a different
 * local position means the transform was moved directly; SyncFromLocal then converts it, and
 * ApplyLocal writes the other way. Changes of anchors, pivot or size go through ChangeShape, which
 * syncs, changes, applies and hands the old and new rectangle down the child rectangles through
 * Relayout.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Leaves out z, which anchoring does not govern, so a change of depth alone does not count as a
// direct move.
bool SameXY(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y;
}
} // namespace

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

void RectTransform::OnAttached() {
    lastLocal_ = localPosition();
    anchoredPosition_ = lastLocal_.xy() - ReferencePoint(ParentRect());
    synced_ = true;
}

// A parent that is not a RectTransform, or no parent, gives a default Rect. Otherwise rect() asks
// its own parent in turn, so each call walks up the chain of rectangles.
Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) {
        return p->rect();
    }
    return Rect();
}

Rect RectTransform::RectIn(const Rect& parent) const {
    // With a parent 200 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 200 *
    // 0.5 + 20 = 120; a pivot of 0.5 then puts x at -60.
    const Vec2 size = Vec2(parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                           parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y);
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

// For a parent from x = -100 to 100 and anchors at 0.25 and 0.75, the anchor edges are -50 and 50,
// and a pivot of 0.25 gives -25.
Vec2 RectTransform::ReferencePoint(const Rect& parent) const {
    const Vec2 aMin(parent.x + parent.width * anchorMin_.x, parent.y + parent.height * anchorMin_.y);
    const Vec2 aMax(parent.x + parent.width * anchorMax_.x, parent.y + parent.height * anchorMax_.y);
    return Vec2(aMin.x + (aMax.x - aMin.x) * pivot_.x, aMin.y + (aMax.y - aMin.y) * pivot_.y);
}

// Const because the getters call it; the fields it updates are mutable. It measures against the
// parent's present rectangle, so it must run before anything that shifts the reference point.
void RectTransform::SyncFromLocal() const {
    const Vec3& local = localPosition();
    if (!synced_ || !SameXY(local, lastLocal_)) {
        anchoredPosition_ = local.xy() - ReferencePoint(ParentRect());
        lastLocal_ = local;
        synced_ = true;
    }
}

void RectTransform::ApplyLocal() {
    const Vec2 ref = ReferencePoint(ParentRect());
    Vec3 local = localPosition();
    local.x = ref.x + anchoredPosition_.x;
    local.y = ref.y + anchoredPosition_.y;
    // Takes the value about to be written, so the next sync does not mistake this write for a
    // direct move.
    lastLocal_ = local;
    synced_ = true;
    if (!SameXY(local, localPosition())) {
        setLocalPosition(local);
    }
}

template <class F> void RectTransform::ChangeShape(F&& change) {
    // A pending direct move has to be converted with the old anchors and pivot. After change() the
    // reference point may differ and the move would be measured from the wrong place.
    SyncFromLocal();
    const Rect before = rect();
    change();
    ApplyLocal();
    const Rect after = rect();
    if (before == after) {
        return;
    }
    for (Transform* c : children()) {
        if (auto* rt = dynamic_cast<RectTransform*>(c)) {
            rt->Relayout(before, after);
        }
    }
}

// Runs when the parent already has its new shape, so ParentRect() no longer gives the rectangle a
// pending direct move was made in. That is why the old one is passed along.
void RectTransform::Relayout(const Rect& oldParent, const Rect& newParent) {
    const Vec3& local = localPosition();
    if (!synced_ || !SameXY(local, lastLocal_)) {
        anchoredPosition_ = local.xy() - ReferencePoint(oldParent);
    }
    const Rect before = RectIn(oldParent);
    const Rect after = RectIn(newParent);
    ApplyLocal();
    // A child whose anchors coincide keeps its size when the parent grows, so the descent ends
    // here. One stretched from 0 to 1 grows with the parent and passes the change on.
    if (before == after) {
        return;
    }
    for (Transform* c : children()) {
        if (auto* rt = dynamic_cast<RectTransform*>(c)) {
            rt->Relayout(before, after);
        }
    }
}

void RectTransform::OnParentChanged() {
    // Reparenting that kept the local values keeps the anchored placement (the local position
    // follows the new parent's rectangle); reparenting that kept the world placement moved the
    // local position, which then defines the anchored position.
    if (synced_ && SameXY(localPosition(), lastLocal_)) {
        ApplyLocal();
    } else {
        synced_ = false;
        SyncFromLocal();
    }
}

void RectTransform::setAnchorMin(Vec2 v) {
    ChangeShape([&] { anchorMin_ = v; });
}
void RectTransform::setAnchorMax(Vec2 v) {
    ChangeShape([&] { anchorMax_ = v; });
}
void RectTransform::setPivot(Vec2 v) {
    ChangeShape([&] { pivot_ = v; });
}
void RectTransform::setSizeDelta(Vec2 v) {
    ChangeShape([&] { sizeDelta_ = v; });
}

Vec2 RectTransform::anchoredPosition() const {
    SyncFromLocal();
    return anchoredPosition_;
}

// Children need no relayout here: the rectangle is relative to the pivot, so moving it leaves
// rect() the same.
void RectTransform::setAnchoredPosition(Vec2 v) {
    SyncFromLocal();
    anchoredPosition_ = v;
    ApplyLocal();
}

Vec3 RectTransform::anchoredPosition3D() const {
    const Vec2 a = anchoredPosition();
    return Vec3(a.x, a.y, localPosition().z);
}

// x and y go first, so that the local position read afterwards already holds them and only z is
// left to replace.
void RectTransform::setAnchoredPosition3D(const Vec3& v) {
    setAnchoredPosition(v.xy());
    Vec3 local = localPosition();
    if (local.z != v.z) {
        local.z = v.z;
        lastLocal_ = local;
        setLocalPosition(local);
    }
}

// With an anchored position of 10, a sizeDelta of 100 and a pivot of 0.5, offsetMin is 10 - 50 =
// -40 and offsetMax is 10 + 50 = 60.
Vec2 RectTransform::offsetMin() const {
    const Vec2 a = anchoredPosition();
    return Vec2(a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y);
}

Vec2 RectTransform::offsetMax() const {
    const Vec2 a = anchoredPosition();
    return Vec2(a.x + sizeDelta_.x * (1.0f - pivot_.x), a.y + sizeDelta_.y * (1.0f - pivot_.y));
}

void RectTransform::setOffsetMin(Vec2 v) {
    const Vec2 offset = v - offsetMin();
    SyncFromLocal();
    // Shrinks the size and shifts the pivot so that offsetMax stays put. Going from -40 to -20
    // with the numbers above, sizeDelta becomes 80 and the position 20, which leaves the upper
    // offset at 20 + 40 = 60.
    ChangeShape([&] {
        sizeDelta_ -= offset;
        anchoredPosition_ += Vec2(offset.x * (1.0f - pivot_.x), offset.y * (1.0f - pivot_.y));
    });
}

void RectTransform::setOffsetMax(Vec2 v) {
    const Vec2 offset = v - offsetMax();
    SyncFromLocal();
    ChangeShape([&] {
        sizeDelta_ += offset;
        anchoredPosition_ += Vec2(offset.x * pivot_.x, offset.y * pivot_.y);
    });
}

Rect RectTransform::rect() const {
    return RectIn(ParentRect());
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect parent = ParentRect();
    const float parentSize = i == 0 ? parent.width : parent.height;
    Vec2 sd = sizeDelta_;
    // Solves RectIn for sizeDelta: for a size of 120 in a parent 200 wide with anchors at 0.25 and
    // 0.75, it is 120 - 100 = 20.
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    SyncFromLocal();
    ChangeShape([&] {
        anchorMin_[axis] = anchor;
        anchorMax_[axis] = anchor;
        sizeDelta_[axis] = size;
        // Both anchors now lie on the chosen edge, so the position is counted from it. An inset of
        // 10 and a size of 50 at pivot 0.5 give 35 from the left, or -35 from the right, where the
        // far edge lands on -10.
        anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    });
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vec3(r.xMin(), r.yMin(), 0.0f), Vec3(r.xMin(), r.yMax(), 0.0f), Vec3(r.xMax(), r.yMax(), 0.0f),
            Vec3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    for (auto& c : corners) {
        c = TransformPoint(c);
    }
    return corners;
}

std::array<Vec3, 4> RectTransform::GetScreenCorners() const {
    auto corners = GetWorldCorners();
    Canvas* c = canvas();
    UiCamera* cam = c ? c->eventCamera() : nullptr;
    if (cam) {
        for (auto& p : corners) {
            p = cam->WorldToScreenPoint(p);
        }
    } else {
        for (auto& p : corners) {
            p.z = 0.0f;
        }
    }
    return corners;
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t->sceneObject()) {
            if (auto* c = t->sceneObject()->GetComponent<Canvas>()) {
                return c;
            }
        }
    }
    return nullptr;
}

void RectTransform::Visit(FieldVisitor& v) {
    ComponentTypes::VisitTransform(*this, v);
    Vec2 aMin = anchorMin_, aMax = anchorMax_, piv = pivot_, size = sizeDelta_, pos = anchoredPosition();
    v.Field("anchorMin", aMin);
    v.Field("anchorMax", aMax);
    v.Field("pivot", piv);
    v.Field("sizeDelta", size);
    v.Field("anchoredPosition", pos);
    if (v.loading()) {
        // Through the setters, so children already in place follow.
        synced_ = false;
        setAnchorMin(aMin);
        setAnchorMax(aMax);
        setPivot(piv);
        setSizeDelta(size);
        // Has to come last: with synced_ cleared, the first setter derives the anchored position
        // from the local one again, and this replaces it with the loaded value.
        setAnchoredPosition(pos);
    }
}

} // namespace engine
