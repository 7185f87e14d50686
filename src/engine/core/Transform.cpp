/*
 * Keeps local position, rotation and scale per transform and derives world values from the parent
 * chain. Setters mark the transform and its whole subtree dirty, and the world matrix is rebuilt
 * on the next read. World setters convert into the parent's space and then go through the local
 * setters. SetParent relinks both sides of the hierarchy and tells the engine when the object's
 * effective activity changed. Code that writes the local fields directly must call MarkDirty
 * itself.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Transform::Transform() = default;
Transform::~Transform() = default;

// Goes down the whole subtree without stopping at already dirty children, so hasChanged is set on
// each descendant too.
void Transform::MarkDirty() {
    hasChanged = true;
    worldDirty_ = true;
    for (Transform* c : children_) {
        c->MarkDirty();
    }
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = q;
    MarkDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        // The recursive call refreshes stale ancestors first, so reading one leaf rebuilds only
        // its own chain.
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return worldMatrix_;
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorldMatrix();
    return Vec3(m(0, 3), m(1, 3), m(2, 3));
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        // Ancestors multiply on the left, giving root * ... * parent * local.
        q = t->localRotation_ * q;
    }
    return q;
}

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? Quat::Inverse(parent_->rotation()) * q : q);
}

// A per-axis product of the scales up the chain; rotations between levels are ignored.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        s = Vec3::Scale(s, t->localScale_);
    }
    return s;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    // Undo each level in turn instead of inverting the matrix: exact for unscaled chains and
    // well defined for zero scales (the component stays zero).
    Vec3 v = parent_ ? parent_->InverseTransformPoint(p) : p;
    // With the parent-space point (14, 0, 0), local position (10, 0, 0), no rotation and scale 2,
    // this gives (4, 0, 0) and the division below (2, 0, 0).
    v = Quat::Inverse(localRotation_) * (v - localPosition_);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return Vec3(safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z));
}

Vec3 Transform::TransformVector(const Vec3& v) const { return localToWorldMatrix().MultiplyVector(v); }

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    Vec3 r = parent_ ? parent_->InverseTransformVector(v) : v;
    r = Quat::Inverse(localRotation_) * r;
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return Vec3(safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z));
}

// Only rotation applies, so unlike TransformVector the length does not change with scale.
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return Quat::Inverse(rotation()) * d; }

void Transform::Translate(const Vec3& t, Space space) {
    if (space == Space::World) {
        setPosition(position() + t);
    } else {
        // Turned into world axes but not scaled, so t is measured in world units.
        setPosition(position() + TransformDirection(t));
    }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    Quat r = Quat::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes, on the left about the
        // world's.
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float angleDegrees) {
    Quat q = Quat::AngleAxis(angleDegrees, axis);
    Vec3 p = position();
    // The offset from the point is rotated: half a turn about y around (1, 0, 0) takes (3, 0, 0)
    // to (-1, 0, 0).
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPosition, const Vec3& worldUp) {
    Vec3 dir = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (dir.sqrMagnitude() < 1e-12f) {
        return;
    }
    setRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) {
        return;
    }
    if (newParent && newParent->IsChildOf(this)) {
        return; // would make a cycle
    }
    SceneObject* obj = sceneObject();
    // Read before relinking, since moving between an active and an inactive parent changes the
    // result.
    const bool wasActive = obj ? obj->activeInHierarchy() : true;
    Vec3 worldPos;
    Quat worldRot;
    Vec3 worldScale;
    if (worldPositionStays) {
        // World values depend on parent_, so they are taken before it changes.
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    if (parent_) {
        parent_->RemoveChild(this);
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
    }
    if (worldPositionStays) {
        localPosition_ = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = newParent ? Quat::Inverse(newParent->rotation()) * worldRot : worldRot;
        if (newParent) {
            Vec3 ps = newParent->lossyScale();
            // World scale 6 under parent scale 2 becomes 3. A zero parent scale leaves the world
            // value as it is, unlike the zero used for positions.
            auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
            localScale_ = Vec3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z));
        } else {
            localScale_ = worldScale;
        }
    }
    // Needed in both cases: either the fields were written directly, or the same local values now
    // mean another world placement.
    MarkDirty();
    OnParentChanged();
    if (obj) {
        const bool nowActive = obj->activeInHierarchy();
        if (wasActive != nowActive) {
            Engine::Get().ActivationChanged(obj, nowActive);
        }
    }
}

void Transform::RemoveChild(Transform* child) {
    // Searched from the back: destroying a tree removes the last child first, which is then found
    // and erased at once (a search from the front made destroying n children cost n * n / 2).
    // A child is in the list once, so the search finds the same entry either way.
    auto it = std::find(children_.rbegin(), children_.rend(), child);
    if (it != children_.rend()) {
        // base() points one past the element a reverse iterator names, so stepping on once first
        // yields the element itself.
        children_.erase(std::next(it).base());
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

// Matches direct children by name, level by level, taking the first match without going back.
// Empty pieces are skipped, so an empty path returns this transform.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            const Transform* next = nullptr;
            for (Transform* c : cur->children_) {
                if (c->sceneObject() && c->sceneObject()->name() == part) {
                    next = c;
                    break;
                }
            }
            if (!next) {
                return nullptr;
            }
            cur = next;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other) {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    if (it == sib.end()) {
        return;
    }
    sib.erase(it);
    // The index is clamped after removal, so it counts positions among the other siblings: moving
    // A to 1 in [A, B, C] gives [B, A, C].
    index = std::max(0, std::min(index, static_cast<int>(sib.size())));
    sib.insert(sib.begin() + index, this);
    OnParentChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) {
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
    }
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so the loop runs over a copy.
    std::vector<Transform*> copy = children_;
    for (Transform* c : copy) {
        c->SetParent(nullptr, true);
    }
}

} // namespace engine
