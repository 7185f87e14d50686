/*
 * Finds where world-space rays meet box and mesh colliders, and whether 2D points lie inside
 * polygons. A physics cast walks the registry that constructors and destructors maintain, filters
 * by object state and layer, then asks each remaining collider. The collider rejects by its world
 * box, moves the ray into local space for the shape's own test, and brings the hit back to world
 * space. Mesh colliders share a cached world box between casts. Polygons are not in the registry
 * and answer their point test directly.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Mesh.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

namespace {
// Main thread only, as every cast is. Never freed, so colliders of an engine that outlives the
// statics (one held by a static itself) still find it at exit.
std::vector<Collider*>& Registry() {
    static auto* colliders = new std::vector<Collider*>();
    return *colliders;
}
} // namespace

Collider::Collider() { Registry().push_back(this); }

Collider::~Collider() {
    auto& r = Registry();
    // Shifting the rest down, instead of swapping with the last, keeps creation order, which
    // settles ties between equally distant hits.
    r.erase(std::find(r.begin(), r.end(), this));
}

const std::vector<Collider*>& Collider::all() { return Registry(); }

namespace {

// The box test only rejects: it is widened by a little more than the rounding of the shape tests,
// so a flat mesh (a box of zero height) or a ray grazing a face is never dropped by it alone.
bool MayHit(Bounds box, const Ray& ray, float maxDistance) {
    const Vec3 c = box.center;
    const Vec3 e = box.extents;
    // The margin grows with the coordinates because float rounding does: a box centred at x = 200
    // with small extents is expanded by 0.02. The floor of 1 keeps a margin for small boxes near
    // the origin.
    const float scale = std::max({1.0f, std::fabs(c.x), std::fabs(c.y), std::fabs(c.z), e.x, e.y, e.z});
    box.Expand(scale * 1e-4f);
    float enter = 0.0f;
    // Written as a negation so that a NaN entry distance goes on to the shape test instead of
    // being rejected here.
    return box.IntersectRay(ray, enter) && !(enter > maxDistance);
}

// Exact comparison, without tolerance: the smallest move counts as a change. A NaN element never
// equals itself, so such a matrix never matches.
bool SameMatrix(const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

// Fills hit only on success; on a miss the caller's value is left as it was.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Transform* t = transform();
    if (!t) {
        return false;
    }
    if (!MayHit(bounds(), ray, maxDistance)) {
        return false;
    }
    Mat4 toLocal = t->worldToLocalMatrix();
    Vec3 lo = toLocal.MultiplyPoint3x4(ray.origin);
    // The direction is not normalised again, so one parameter serves both spaces. On an object
    // scaled by 2, a world direction of length 1 becomes 0.5 long, and param 6 means 3 local units
    // but 6 world units.
    Vec3 ld = toLocal.MultiplyVector(ray.direction);
    float param = 0.0f;
    Vec3 n;
    int tri = -1;
    if (!RaycastLocal(lo, ld, param, n, tri)) {
        return false;
    }
    Vec3 worldPoint = t->TransformPoint(lo + ld * param);
    float distance = (worldPoint - ray.origin).Magnitude();
    // The box may be entered within range while the shape lies beyond it, so the limit is tested
    // again on the real distance. The negated form also rejects a NaN distance.
    if (!(distance <= maxDistance)) {
        return false;
    }
    hit.point = worldPoint;
    // Normals go back through the inverse transpose so scaled objects keep them perpendicular.
    Vec3 wn = toLocal.Transpose().MultiplyVector(n).Normalized();
    hit.normal = wn;
    hit.distance = distance;
    hit.triangleIndex = tri;
    // The hit hands out a mutable pointer that owns nothing; it is good only while the collider
    // exists.
    hit.collider = const_cast<Collider*>(this);
    return true;
}

void Collider::Visit(FieldVisitor& v) { v.Field("isTrigger", isTrigger_); }

void BoxCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v.Field("center", center_);
    v.Field("size", size_);
}

void MeshCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v.Field("sharedMesh", mesh_);
    v.Field("convex", convex_);
    // Loading writes the mesh field without going through setSharedMesh, so the cached box has to
    // be dropped here as well.
    if (v.loading()) {
        boundsCache_.valid = false;
    }
}

void PolygonCollider2D::Visit(FieldVisitor& v) {
    v.Field("offset", offset_);
    v.Field("paths", paths_);
    if (v.loading() && paths_.empty()) {
        paths_.emplace_back(); // there is always a first path
    }
}

Bounds BoxCollider::bounds() const {
    const Transform* t = transform();
    const Bounds local(center_, size_);
    // Without a transform the local box stands as the world box. Collider::Raycast returns before
    // asking for bounds in that case.
    return t ? local.Transformed(t->localToWorldMatrix()) : local.Transformed(Mat4::identity());
}

// Narrows the range tmin..tmax of the ray parameter to the part between each pair of faces. For a
// unit box at the origin, a ray from (0, 0, -5) along +z passes the x and y checks, then gets
// 4.5..5.5 from z, so t is 4.5 and the normal is (0, 0, -1).
bool BoxCollider::RaycastLocal(Vec3 o, Vec3 d, float& t, Vec3& normal, int& triangle) const {
    // A negative size would swap the minimum and maximum corners, and the parallel-ray check would
    // then reject every origin.
    Vec3 h = Vec3(std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)) * 0.5f;
    Vec3 mn = center_ - h;
    Vec3 mx = center_ + h;
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::infinity();
    int axisHit = -1;
    float signHit = 0.0f;
    const float os[3] = {o.x, o.y, o.z};
    const float ds[3] = {d.x, d.y, d.z};
    const float mns[3] = {mn.x, mn.y, mn.z};
    const float mxs[3] = {mx.x, mx.y, mx.z};
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to these faces never crosses them, and dividing by its direction would
        // give infinities or NaN. Only the origin's place between the faces matters.
        if (std::fabs(ds[a]) < 1e-12f) {
            if (os[a] < mns[a] || os[a] > mxs[a]) {
                return false;
            }
            continue;
        }
        float inv = 1.0f / ds[a];
        float t0 = (mns[a] - os[a]) * inv;
        float t1 = (mxs[a] - os[a]) * inv;
        // The ray enters through the minimum face, whose normal is negative, unless it travels
        // down the axis; the swap below marks that case.
        float s = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        // Strictly greater, so on an edge hit the earlier axis keeps the normal, and an origin
        // exactly on a face counts as a start inside.
        if (t0 > tmin) {
            tmin = t0;
            axisHit = a;
            signHit = s;
        }
        tmax = std::min(tmax, t1);
        // This also rejects a box wholly behind the origin, as tmax is then negative while tmin is
        // at least 0.
        if (tmin > tmax) {
            return false;
        }
    }
    // A ray starting inside the box does not hit it, as with the usual physics casts.
    if (axisHit < 0) {
        return false;
    }
    t = tmin;
    normal = Vec3(axisHit == 0 ? signHit : 0.0f, axisHit == 1 ? signHit : 0.0f, axisHit == 2 ? signHit : 0.0f);
    triangle = -1;
    return true;
}

Bounds MeshCollider::bounds() const {
    const Transform* t = transform();
    // A mesh without vertices yields a zero-size box at the object's position, which also keeps
    // v[0] below valid.
    if (!mesh_ || mesh_->vertices().empty()) {
        return Bounds(t ? t->position() : Vec3::zero(), Vec3::zero());
    }
    const Mat4& m = t ? t->localToWorldMatrix() : Mat4::identity();
    BoundsCache& cache = boundsCache_;
    // Moves are noticed by comparing matrices, and vertex edits in the same mesh through version()
    // alone.
    if (cache.valid && cache.mesh == mesh_.get() && cache.version == mesh_->version() &&
        SameMatrix(cache.matrix, m)) {
        return cache.bounds;
    }
    const auto& v = mesh_->vertices();
    Bounds b(m.MultiplyPoint3x4(v[0]), Vec3::zero());
    Vec3 lo = b.center;
    Vec3 hi = b.center;
    // Each vertex is transformed before taking the extremes, which fits a rotated mesh more
    // tightly than transforming a local box would.
    for (const Vec3& p : v) {
        const Vec3 w = m.MultiplyPoint3x4(p);
        lo = Vec3::Min(lo, w);
        hi = Vec3::Max(hi, w);
    }
    b.SetMinMax(lo, hi);
    cache = BoundsCache{true, mesh_.get(), mesh_->version(), m, b};
    return b;
}

// Möller-Trumbore test on each triangle, keeping the smallest parameter; u and w are the weights
// of the second and third corners. For corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,
// 0.25, -2) along +z, det is -1, u and w are 0.25 and tt is 2.
bool MeshCollider::RaycastLocal(Vec3 o, Vec3 d, float& t, Vec3& normal, int& triangle) const {
    if (!mesh_) {
        return false;
    }
    const auto& v = mesh_->vertices();
    bool found = false;
    float best = std::numeric_limits<float>::infinity();
    // Triangle numbers run over the triangle sub-meshes in order, as in Mesh::triangles(), which
    // would copy every index per cast.
    size_t firstTriangle = 0;
    for (int sub = 0; sub < mesh_->subMeshCount(); ++sub) {
        const SubMesh& sm = mesh_->GetSubMesh(sub);
        if (sm.topology != MeshTopology::Triangles) {
            continue;
        }
        const std::vector<int>& tris = sm.indices;
        const int base = sm.baseVertex;
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const int i0 = tris[i] + base, i1 = tris[i + 1] + base, i2 = tris[i + 2] + base;
            // A triangle with an index outside the vertices is skipped but still counted, since
            // numbers come from the index position.
            if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<size_t>(std::max({i0, i1, i2})) >= v.size()) {
                continue;
            }
            const Vec3 e1 = v[i1] - v[i0];
            const Vec3 e2 = v[i2] - v[i0];
            const Vec3 p = Vec3::Cross(d, e2);
            const float det = Vec3::Dot(e1, p);
            // Both faces count: terrain and cliff meshes are hit from above whatever their winding.
            if (std::fabs(det) < 1e-12f) {
                continue;
            }
            const float inv = 1.0f / det;
            const Vec3 s = o - v[i0];
            const float u = Vec3::Dot(s, p) * inv;
            if (u < 0.0f || u > 1.0f) {
                continue;
            }
            const Vec3 q = Vec3::Cross(s, e1);
            const float w = Vec3::Dot(d, q) * inv;
            if (w < 0.0f || u + w > 1.0f) {
                continue;
            }
            const float tt = Vec3::Dot(e2, q) * inv;
            // Hits behind the origin are dropped, and on a tie the lower triangle number stays.
            if (tt >= 0.0f && tt < best) {
                best = tt;
                found = true;
                const Vec3 n = Vec3::Cross(e1, e2).Normalized();
                // The normal is turned to face the ray's origin, whichever side was hit.
                normal = Vec3::Dot(n, d) > 0.0f ? n * -1.0f : n;
                // With 12 indices in an earlier triangle sub-mesh, i = 9 in the next one gives 4 +
                // 3 = 7.
                triangle = static_cast<int>(firstTriangle + i / 3);
            }
        }
        firstTriangle += tris.size() / 3;
    }
    if (found) {
        t = best;
    }
    return found;
}

// A negative count acts as 0, which leaves no path at all; added paths start empty.
void PolygonCollider2D::setPathCount(int n) { paths_.resize(static_cast<size_t>(std::max(0, n))); }

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    static const std::vector<Vec2> empty;
    if (index < 0 || static_cast<size_t>(index) >= paths_.size()) {
        return empty;
    }
    // The reference holds only until the path list is next changed.
    return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
    if (index < 0) {
        return;
    }
    if (static_cast<size_t>(index) >= paths_.size()) {
        // Skipped slots become empty paths: setting index 3 when one path exists leaves 1 and 2
        // empty.
        paths_.resize(static_cast<size_t>(index) + 1);
    }
    paths_[static_cast<size_t>(index)] = std::move(points);
}

bool PolygonCollider2D::OverlapPoint(Vec2 worldPoint) const {
    const Transform* t = transform();
    // The object's own z puts the point on the object's plane, so a rotation or scale does not
    // shift it by a depth offset.
    Vec3 lp = t ? t->InverseTransformPoint(Vec3(worldPoint.x, worldPoint.y, t->position().z))
                : Vec3(worldPoint.x, worldPoint.y, 0.0f);
    float x = lp.x - offset_.x;
    float y = lp.y - offset_.y;
    bool inside = false;
    for (const auto& path : paths_) {
        size_t n = path.size();
        // j trails i and starts at the last point, so the edge that closes the path is tested too.
        for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
            const Vec2& a = path[i];
            const Vec2& b = path[j];
            // Counts edges crossed to the right of the point. The half-open comparison counts a
            // shared corner once and skips horizontal edges, so the division below never meets a
            // zero. In a square from (0,0) to (4,4), the point (1,1) crosses only the edge at x =
            // 4 and is inside.
            if ((a.y > y) != (b.y > y)) {
                float xc = (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x;
                if (x < xc) {
                    inside = !inside;
                }
            }
        }
    }
    return inside;
}

namespace {
void CollectHits(const Ray& ray, float maxDistance, int layerMask, std::vector<RaycastHit>& out, bool nearestOnly) {
    Engine* e = Engine::Current();
    if (!e) {
        return;
    }
    RaycastHit best;
    bool any = false;
    // This walks the live registry, so nothing called in the loop may create or free a collider.
    for (Collider* c : Collider::all()) {
        const SceneObject* o = c->sceneObject();
        // The registry also holds destroyed and detached colliders, hence the alive and null
        // checks. The & 31 keeps the shift within the mask's bits: layer 8 tests bit value 256.
        if (!c->alive() || !o || !o->alive() || !c->enabled() || c->isTrigger() ||
            !(layerMask & (1 << (o->layer() & 31))) || !o->activeInHierarchy()) {
            continue;
        }
        RaycastHit h;
        if (c->Raycast(ray, h, maxDistance)) {
            if (nearestOnly) {
                // Strictly nearer, so of two equally distant colliders the one created first wins.
                if (!any || h.distance < best.distance) {
                    best = h;
                    any = true;
                }
            } else {
                out.push_back(h);
            }
        }
    }
    if (nearestOnly && any) {
        out.push_back(best);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}
} // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    CollectHits(ray, maxDistance, layerMask, hits, true);
    if (hits.empty()) {
        // A miss clears the caller's hit, unlike Collider::Raycast, so no earlier result lingers.
        hit = RaycastHit{};
        return false;
    }
    hit = hits[0];
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit h;
    return Raycast(ray, h, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    CollectHits(ray, maxDistance, layerMask, hits, false);
    return hits;
}

} // namespace engine
