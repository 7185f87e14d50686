#pragma once
// The transform of UI objects: a rectangle placed by anchors in its parent's rectangle.
//
// The anchors (anchorMin, anchorMax) are fractions of the parent's rectangle; the anchor reference
// point is the point of the anchor rectangle at the pivot's fractions. anchoredPosition is the
// pivot's offset from that point, and the size is the anchor rectangle's size plus sizeDelta. The
// local position follows from these and is kept in step when the parent's rectangle changes, so a
// stretched child keeps filling its parent. Moving the transform directly (local or world
// position) is taken over into anchoredPosition.
#include <array>
#include <string>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine {

class FieldVisitor;

class Canvas;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();
    ~RectTransform() override;
    std::string typeName() const override { return "RectTransform"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v);
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v);
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v);
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 v);
    Vec3 anchoredPosition3D() const;
    void setAnchoredPosition3D(const Vec3& v);
    // Lower-left and upper-right corners relative to the anchors' corners.
    Vec2 offsetMin() const;
    void setOffsetMin(Vec2 v);
    Vec2 offsetMax() const;
    void setOffsetMax(Vec2 v);

    // In local space, relative to the pivot.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetLocalCorners() const;
    std::array<Vec3, 4> GetWorldCorners() const;
    // Screen pixels through the canvas this rectangle belongs to (its camera, or none for an
    // overlay canvas); z is the distance from the camera (0 for overlays).
    std::array<Vec3, 4> GetScreenCorners() const;

    // The nearest canvas among this object and its parents (inactive ones included), or nullptr.
    Canvas* canvas() const;

    void OnAttached() override;

protected:
    void OnParentChanged() override;

private:
    friend class Canvas;
    Rect ParentRect() const;
    Rect RectIn(const Rect& parent) const;
    Vec2 ReferencePoint(const Rect& parent) const;
    void SyncFromLocal() const;
    void ApplyLocal();
    // Runs a change of the fields that shape the rectangle, then puts the children back in place.
    template <class F> void ChangeShape(F&& change);
    void Relayout(const Rect& oldParent, const Rect& newParent);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    mutable Vec2 anchoredPosition_;
    mutable Vec3 lastLocal_;
    mutable bool synced_ = false;
};

} // namespace engine
