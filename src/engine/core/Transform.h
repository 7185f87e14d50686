#pragma once
// Position, rotation and scale of a scene object, its parent and ordered children.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Transform : public Component {
public:
    Transform();
    ~Transform() override;
    std::string typeName() const override { return "Transform"; }

    // Local space
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::Euler(e)); }

    // World space
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void setEulerAngles(const Vec3& e) { setRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setForward(const Vec3& f) { setRotation(Quat::LookRotation(f)); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    // Point: full transform. Vector: rotation and scale. Direction: rotation only.
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;
    Vec3 TransformDirection(const Vec3& d) const;
    Vec3 InverseTransformDirection(const Vec3& d) const;

    enum class Space { World, Self };
    void Translate(const Vec3& t, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float angleDegrees);
    void LookAt(const Vec3& worldPosition, const Vec3& worldUp = Vec3::up());

    // Hierarchy
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale; otherwise the local values stay.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Path below this transform, "a/b/c"; nullptr when missing.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Set whenever this transform or one of its parents moved; the owner of a cache clears it.
    bool hasChanged = false;

protected:
    // Derived transforms (rect transforms) learn about hierarchy changes here.
    virtual void OnParentChanged() {}
    void MarkDirty();

private:
    friend class SceneObject;
    friend class Engine;
    void RemoveChild(Transform* child);

    Vec3 localPosition_ = Vec3::zero();
    Quat localRotation_ = Quat::identity();
    Vec3 localScale_ = Vec3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 worldMatrix_ = Mat4::identity();
    mutable bool worldDirty_ = true;
};

} // namespace engine
