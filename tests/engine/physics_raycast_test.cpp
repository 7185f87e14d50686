/*
 * Casts rays at box and mesh colliders and tests points against a polygon collider, comparing the
 * answers with positions worked out by hand. Each test builds its own objects and sets transforms
 * and collider data before it queries. The first test keeps changing the same objects, so its
 * later checks depend on the layer and the disabled collider set before them.
 */
#include <gtest/gtest.h>

#include "engine/assets/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {
class PhysicsTest : public vtest::EngineTest {};

// The quad lies in the plane y = 0 with a corner, not its centre, at the origin. Both triangles
// wind the same way, so their normals point to +y, towards the downward rays.
std::shared_ptr<Mesh> Quad(float size) {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({Vec3(0, 0, 0), Vec3(0, 0, size), Vec3(size, 0, size), Vec3(size, 0, 0)});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}
} // namespace

TEST_F(PhysicsTest, NearestHitAcrossBoxesAndMeshes) {
    SceneObject* ground = SceneObject::Create("ground");
    ground->AddComponent<MeshCollider>()->setSharedMesh(Quad(100));
    SceneObject* box = SceneObject::Create("box");
    box->transform()->setPosition(Vec3(10, 0, 10));
    auto* bc = box->AddComponent<BoxCollider>();
    bc->setSize(Vec3(2, 4, 2));

    struct Row {
        Vec3 origin;
        Vec3 dir;
        bool hit;
        const char* name;
        Vec3 point;
    };
    // The box is 4 high around y = 0, so the first ray stops at its top, y = 2, after 48 units,
    // before the ground at 50. The last ray runs parallel to the ground and meets the box side at
    // x = 10 - 1 = 9.
    const Row rows[] = {
        {Vec3(10, 50, 10), Vec3(0, -1, 0), true, "box", Vec3(10, 2, 10)},
        {Vec3(50, 50, 50), Vec3(0, -1, 0), true, "ground", Vec3(50, 0, 50)},
        {Vec3(50, 50, 50), Vec3(0, 1, 0), false, "", Vec3()},
        {Vec3(150, 50, 50), Vec3(0, -1, 0), false, "", Vec3()},
        {Vec3(0, 1, 10), Vec3(1, 0, 0), true, "box", Vec3(9, 1, 10)},
    };
    for (const auto& row : rows) {
        RaycastHit hit;
        bool got = Physics::Raycast(Ray(row.origin, row.dir), hit);
        ASSERT_EQ(got, row.hit) << row.origin.x << "," << row.origin.y;
        if (got) {
            EXPECT_EQ(hit.collider->sceneObject()->name(), row.name);
            EXPECT_NEAR(hit.point.x, row.point.x, 1e-3f);
            EXPECT_NEAR(hit.point.y, row.point.y, 1e-3f);
            EXPECT_NEAR(hit.point.z, row.point.z, 1e-3f);
            EXPECT_NEAR(hit.distance, (row.point - row.origin).Magnitude(), 1e-3f);
        }
    }
    // Limits: distance, layer mask, disabled collider, inactive object.
    EXPECT_FALSE(Physics::Raycast(Ray(Vec3(50, 50, 50), Vec3(0, -1, 0)), 10.0f));
    ground->setLayer(5);
    EXPECT_FALSE(Physics::Raycast(Ray(Vec3(50, 50, 50), Vec3(0, -1, 0)), Physics::kInfinity, ~(1 << 5)));
    EXPECT_EQ(Physics::RaycastAll(Ray(Vec3(10, 50, 10), Vec3(0, -1, 0))).size(), 2u);
    bc->setEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(Vec3(10, 50, 10), Vec3(0, -1, 0)), hit));
    EXPECT_EQ(hit.collider->sceneObject(), ground);
    ground->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Ray(Vec3(10, 50, 10), Vec3(0, -1, 0))));
}

TEST_F(PhysicsTest, ScaledAndRotatedColliders) {
    SceneObject* box = SceneObject::Create("box");
    box->transform()->setPosition(Vec3(0, 0, 0));
    box->transform()->setLocalScale(Vec3(10, 1, 1));
    box->transform()->setEulerAngles(Vec3(0, 90, 0)); // long axis now along z
    box->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(Vec3(0, 0, -20), Vec3(0, 0, 1)), hit));
    // Half of a unit box scaled by 10 is 5, so the ray from z = -20 enters at z = -5 after 15
    // units.
    EXPECT_NEAR(hit.point.z, -5.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 15.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // Without the rotation the box would reach x = 5 and this ray at x = 3 would hit it.
    EXPECT_FALSE(Physics::Raycast(Ray(Vec3(3, 0, -20), Vec3(0, 0, 1))));
}

TEST_F(PhysicsTest, PolygonPointTest) {
    SceneObject* o = SceneObject::Create("area");
    o->transform()->setPosition(Vec3(100, 100, 0));
    auto* poly = o->AddComponent<PolygonCollider2D>();
    poly->setPoints({Vec2(-10, -10), Vec2(10, -10), Vec2(10, 10), Vec2(-10, 10)});
    poly->SetPath(1, {Vec2(-2, -2), Vec2(2, -2), Vec2(2, 2), Vec2(-2, 2)}); // a hole
    // Points are in world space: (105, 95) is (5, -5) from the object, inside the outer square but
    // outside the hole.
    EXPECT_TRUE(poly->OverlapPoint(Vec2(105, 95)));
    EXPECT_FALSE(poly->OverlapPoint(Vec2(100, 100)));
    EXPECT_FALSE(poly->OverlapPoint(Vec2(111, 100)));
    EXPECT_FALSE(poly->OverlapPoint(Vec2(0, 0)));
}
