// Casts reject colliders by their world bounds first; these tests hold the result to a plain loop
// that tests every triangle of every collider (and every box) with no rejection at all.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/assets/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

struct PlainHit {
    const Collider* collider = nullptr;
    Vec3 point;
    float distance = std::numeric_limits<float>::infinity();
};

// World-space ray against one world-space triangle, both faces; the parameter along the ray.
std::optional<float> TriangleHit(const Ray& r, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = Vec3::Cross(r.direction, e2);
    const float det = Vec3::Dot(e1, p);
    if (std::fabs(det) < 1e-12f) {
        return std::nullopt;
    }
    const Vec3 s = r.origin - a;
    const float u = Vec3::Dot(s, p) / det;
    const Vec3 q = Vec3::Cross(s, e1);
    const float v = Vec3::Dot(r.direction, q) / det;
    const float t = Vec3::Dot(e2, q) / det;
    if (u < 0 || u > 1 || v < 0 || u + v > 1 || t < 0) {
        return std::nullopt;
    }
    return t;
}

// The ray in the box's local space against its local box; a ray from inside does not hit it.
std::optional<Vec3> BoxHit(const Ray& r, const BoxCollider& box) {
    const Mat4 toLocal = box.transform()->worldToLocalMatrix();
    const Vec3 o = toLocal.MultiplyPoint3x4(r.origin);
    const Vec3 d = toLocal.MultiplyVector(r.direction);
    const Vec3 lo = box.center() - box.size() * 0.5f, hi = box.center() + box.size() * 0.5f;
    float tNear = 0, tFar = std::numeric_limits<float>::infinity();
    bool entered = false;
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0) {
            if (o[a] < lo[a] || o[a] > hi[a]) {
                return std::nullopt;
            }
            continue;
        }
        float t0 = (lo[a] - o[a]) / d[a], t1 = (hi[a] - o[a]) / d[a];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > tNear) {
            tNear = t0;
            entered = true;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) {
            return std::nullopt;
        }
    }
    if (!entered) {
        return std::nullopt;
    }
    return box.transform()->TransformPoint(o + d * tNear);
}

PlainHit PlainLoop(const Ray& r) {
    PlainHit best;
    for (SceneObject* o : Engine::Get().AllObjects()) {
        if (!o->activeInHierarchy()) {
            continue;
        }
        for (Collider* c : o->GetComponents<Collider>()) {
            if (!c->enabled() || c->isTrigger()) {
                continue;
            }
            const auto consider = [&](Vec3 point) {
                const float dist = (point - r.origin).Magnitude();
                if (dist < best.distance) {
                    best = {c, point, dist};
                }
            };
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                if (auto p = BoxHit(r, *box)) {
                    consider(*p);
                }
            } else if (auto* mc = dynamic_cast<MeshCollider*>(c); mc && mc->sharedMesh()) {
                const Mat4& m = mc->transform()->localToWorldMatrix();
                const auto& v = mc->sharedMesh()->vertices();
                const auto tris = mc->sharedMesh()->triangles();
                for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                    const Vec3 a = m.MultiplyPoint3x4(v[tris[i]]), b = m.MultiplyPoint3x4(v[tris[i + 1]]),
                               cc = m.MultiplyPoint3x4(v[tris[i + 2]]);
                    if (auto t = TriangleHit(r, a, b, cc)) {
                        consider(r.origin + r.direction * *t);
                    }
                }
            }
        }
    }
    return best;
}

// A bumpy sheet of n × n quads, one unit each, heights from a fixed pattern.
std::shared_ptr<Mesh> Sheet(int n, float height = 0.0f) {
    auto m = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<int> t;
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            v.emplace_back(static_cast<float>(x), height + 0.25f * static_cast<float>((x * 7 + z * 3) % 4),
                           static_cast<float>(z));
        }
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const int i = z * (n + 1) + x;
            t.insert(t.end(), {i, i + n + 1, i + n + 2, i, i + n + 2, i + 1});
        }
    }
    m->SetVertices(v);
    m->SetTriangles(t);
    return m;
}

class PhysicsBoundsTest : public vtest::EngineTest {
protected:
    // Rays from above over a grid of points, and slanted ones, across the whole scene.
    void ExpectSameAsPlainLoop(const std::string& what) {
        int hits = 0;
        int misses = 0;
        for (int i = -2; i <= 30; ++i) {
            for (int j = -2; j <= 30; ++j) {
                for (const Vec3 dir : {Vec3(0, -1, 0), Vec3(0.3f, -1, 0.2f), Vec3(-0.5f, -0.4f, 0.1f)}) {
                    const Ray r(Vec3(static_cast<float>(i) * 0.9f + 0.13f, 40, static_cast<float>(j) * 0.9f + 0.07f),
                                dir);
                    const PlainHit want = PlainLoop(r);
                    RaycastHit got;
                    const bool hit = Physics::Raycast(r, got);
                    ASSERT_EQ(hit, want.collider != nullptr) << what << " at " << i << "," << j;
                    misses += hit ? 0 : 1;
                    if (hit) {
                        ++hits;
                        EXPECT_EQ(got.collider, want.collider) << what << " at " << i << "," << j;
                        EXPECT_NEAR(got.distance, want.distance, 1e-3f) << what;
                    }
                }
            }
        }
        // The grid crosses the colliders and runs past them.
        EXPECT_GE(hits, 4) << what;
        EXPECT_GE(misses, 4) << what;
    }
};

} // namespace

TEST_F(PhysicsBoundsTest, MovedRotatedAndScaledMeshCollidersHitAsThePlainLoop) {
    SceneObject* a = SceneObject::Create("a");
    a->AddComponent<MeshCollider>()->setSharedMesh(Sheet(8));
    SceneObject* b = SceneObject::Create("b");
    b->AddComponent<MeshCollider>()->setSharedMesh(Sheet(6, 2.0f));
    SceneObject* c = SceneObject::Create("c");
    c->AddComponent<MeshCollider>()->setSharedMesh(Sheet(5, 1.0f));
    ExpectSameAsPlainLoop("at rest");

    a->transform()->setPosition(Vec3(12, 0.5f, 3));
    b->transform()->setRotation(Quat::Euler(20, 45, 10));
    b->transform()->setPosition(Vec3(4, 1, 14));
    c->transform()->setLocalScale(Vec3(3, 0.5f, 2));
    c->transform()->setPosition(Vec3(1, 0, 1));
    ExpectSameAsPlainLoop("moved, turned, scaled");

    // A parent's move changes the child's world matrix, so its cached bounds go too.
    SceneObject* parent = SceneObject::Create("parent");
    b->transform()->SetParent(parent->transform(), true);
    parent->transform()->setPosition(Vec3(8, 0, -3));
    ExpectSameAsPlainLoop("parent moved");

    // Gone, inactive and disabled colliders are not hit, whatever their cached bounds.
    Engine::DestroyImmediate(a->GetComponent<MeshCollider>());
    ExpectSameAsPlainLoop("a's collider destroyed");
    parent->SetActive(false);
    ExpectSameAsPlainLoop("b's parent inactive");
    parent->SetActive(true);
    c->GetComponent<MeshCollider>()->setEnabled(false);
    ExpectSameAsPlainLoop("c's collider disabled");
    Engine::Destroy(b);
    Step();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray(Vec3(5, 40, 5), Vec3(0, -1, 0)), hit)) << "nothing is left";
}

TEST_F(PhysicsBoundsTest, StaleStoredMeshBoundsDoNotHideHits) {
    SceneObject* o = SceneObject::Create("stale");
    auto mesh = Sheet(4);
    mesh->SetBounds(Bounds(Vec3(-100, -100, -100), Vec3(0.1f, 0.1f, 0.1f))); // never recalculated
    auto* mc = o->AddComponent<MeshCollider>();
    mc->setSharedMesh(mesh);
    o->transform()->setPosition(Vec3(5, 0, 5));
    ExpectSameAsPlainLoop("stale stored bounds");

    // Moving the vertices after a cast (the cached box is from the old ones) still hits them.
    std::vector<Vec3> v = mesh->vertices();
    for (Vec3& p : v) {
        p = p * 4.0f + Vec3(3, 1, 3);
    }
    mesh->SetVertices(v);
    ExpectSameAsPlainLoop("vertices moved");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(Vec3(24, 40, 24), Vec3(0, -1, 0)), hit));
    EXPECT_EQ(hit.collider, mc);

    // A new mesh of the same name and the cast follows it.
    mc->setSharedMesh(Sheet(2));
    ExpectSameAsPlainLoop("mesh replaced");
}

TEST_F(PhysicsBoundsTest, MapBoxColliderAboveATerrainChunk) {
    // The map's box: 1 unit high around the ground height 3, above a flat terrain chunk at 3 and
    // a bumpy one below it; rays from above meet the box's top, rays from inside it meet the chunks.
    SceneObject* map = SceneObject::Create("HexMap");
    auto* box = map->AddComponent<BoxCollider>();
    box->setCenter(Vec3(10, 3, 10));
    box->setSize(Vec3(20, 1, 20));
    SceneObject* flat = SceneObject::Create("flat");
    auto flatMesh = Sheet(1);
    flatMesh->SetVertices({Vec3(0, 3, 0), Vec3(0, 3, 20), Vec3(20, 3, 20), Vec3(20, 3, 0)});
    flat->AddComponent<MeshCollider>()->setSharedMesh(flatMesh);
    SceneObject* chunk = SceneObject::Create("chunk");
    chunk->AddComponent<MeshCollider>()->setSharedMesh(Sheet(10));
    chunk->transform()->setPosition(Vec3(15, 0, 15));
    ExpectSameAsPlainLoop("box above chunks");

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(Vec3(5, 50, 5), Vec3(0, -1, 0)), hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-4f);
    // From inside the box the zero-height chunk at 3 is hit, exactly along a grazing ray too.
    ASSERT_TRUE(Physics::Raycast(Ray(Vec3(5, 3.2f, 5), Vec3(0, -1, 0)), hit));
    EXPECT_EQ(hit.collider->sceneObject(), flat);
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-4f);
    // The distance limit applies to the box test too.
    EXPECT_FALSE(Physics::Raycast(Ray(Vec3(5, 50, 5), Vec3(0, -1, 0)), 46.0f));
    EXPECT_TRUE(Physics::Raycast(Ray(Vec3(5, 50, 5), Vec3(0, -1, 0)), 46.6f));
}
