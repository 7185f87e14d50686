#pragma once
// Colliders for ray casts: boxes and meshes in 3D, polygons in 2D (point tests only). There is no
// simulation; the shapes answer queries in world space through their object's transform.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mat4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class FieldVisitor;
class Mesh;
class Collider;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    int triangleIndex = -1;
    Collider* collider = nullptr;
    Transform* transform() const;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    std::string typeName() const override { return "Collider"; }
    // Every collider that exists, in creation order (destroyed and detached ones included until
    // they are freed): what casts go through instead of every object of the scene.
    static const std::vector<Collider*>& all();
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool t) { isTrigger_ = t; }
    // World-space bounding box. Casts test it first, so a ray that misses it costs no shape test.
    virtual Bounds bounds() const = 0;
    // Nearest hit along the ray within maxDistance (world units).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // Stored fields shared by every collider (the enabled flag is stored by the template itself).
    void Visit(FieldVisitor& v);

protected:
    // In the collider's local space: t is the parameter along the local ray (origin + t * dir).
    virtual bool RaycastLocal(Vec3 origin, Vec3 dir, float& t, Vec3& normal, int& triangle) const = 0;

private:
    bool enabled_ = true;
    bool isTrigger_ = false;
};

class BoxCollider : public Collider {
public:
    std::string typeName() const override { return "BoxCollider"; }
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c) { center_ = c; }
    Vec3 size() const { return size_; }
    void setSize(Vec3 s) { size_ = s; }
    Bounds bounds() const override;
    void Visit(FieldVisitor& v);

protected:
    bool RaycastLocal(Vec3 origin, Vec3 dir, float& t, Vec3& normal, int& triangle) const override;

private:
    Vec3 center_ = Vec3::zero();
    Vec3 size_ = Vec3::one();
};

class MeshCollider : public Collider {
public:
    std::string typeName() const override { return "MeshCollider"; }
    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        boundsCache_.valid = false;
    }
    bool convex() const { return convex_; }
    void setConvex(bool c) { convex_ = c; }
    // From the mesh's vertices, not its stored bounds (which may never have been recalculated),
    // kept until the mesh's content or the object's world matrix changes.
    Bounds bounds() const override;
    void Visit(FieldVisitor& v);

protected:
    bool RaycastLocal(Vec3 origin, Vec3 dir, float& t, Vec3& normal, int& triangle) const override;

private:
    struct BoundsCache {
        bool valid = false;
        const Mesh* mesh = nullptr;
        uint64_t version = 0;
        Mat4 matrix;
        Bounds bounds;
    };
    std::shared_ptr<Mesh> mesh_;
    mutable BoundsCache boundsCache_;
    bool convex_ = false; // kept as data; casts always test the triangles
};

// A 2D polygon in the object's local x-y plane, for point tests.
class PolygonCollider2D : public Component {
public:
    std::string typeName() const override { return "PolygonCollider2D"; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }
    int pathCount() const { return static_cast<int>(paths_.size()); }
    void setPathCount(int n);
    const std::vector<Vec2>& GetPath(int index) const;
    void SetPath(int index, std::vector<Vec2> points);
    std::vector<Vec2> points() const { return paths_.empty() ? std::vector<Vec2>{} : paths_[0]; }
    void setPoints(std::vector<Vec2> p) { SetPath(0, std::move(p)); }
    // True when the world point (its z ignored after the inverse transform) lies inside a path;
    // paths combine by the even-odd rule, so a path inside another is a hole.
    bool OverlapPoint(Vec2 worldPoint) const;
    void Visit(FieldVisitor& v);

private:
    bool enabled_ = true;
    Vec2 offset_;
    std::vector<std::vector<Vec2>> paths_{std::vector<Vec2>{}};
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Nearest hit among enabled, non-trigger colliders on active objects whose layer is in the mask.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = -1);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = -1);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, int layerMask = -1);
};

} // namespace engine
