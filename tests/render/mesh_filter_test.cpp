// The mesh filter's shared and own mesh, and the world box a mesh renderer reports.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "render/RenderTestSupport.h"
#include "support/TestSupport.h"

using namespace engine;
using rtest::Near;

namespace {
// Follows one mesh through a filter and on to the box its renderer reports. The first two tests
// compare pointers to tell a shared mesh from a filter's own copy, and write to the copy to show
// that the source stays untouched. The other two place an object, give it vertices and compare the
// world box with numbers worked out from the transform; the skinned renderer is handed its mesh
// directly, with no filter.
class MeshFilterTest : public vtest::EngineTest {};

// One triangle is enough: two corners are lo and hi, and the third mixes their coordinates, so the
// box around the vertices is exactly lo to hi.
std::shared_ptr<Mesh> Box(Vec3 lo, Vec3 hi, const std::string& name = "box") {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices({lo, hi, Vec3(lo.x, hi.y, lo.z)});
    m->SetTriangles({0, 1, 2});
    return m;
}

} // namespace

TEST_F(MeshFilterTest, OwnMeshIsCopiedOnceOnFirstRead) {
    auto shared = Box(Vec3(0, 0, 0), Vec3(1, 1, 1), "rock");
    auto* filter = SceneObject::Create("a")->AddComponent<MeshFilter>();
    auto* other = SceneObject::Create("b")->AddComponent<MeshFilter>();
    filter->setSharedMesh(shared);
    other->setSharedMesh(shared);

    // The first read replaces the filter's mesh with the copy, which is why sharedMesh() returns
    // the copy afterwards.
    std::shared_ptr<Mesh> own = filter->mesh();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "rock (Instance)");
    EXPECT_EQ(filter->sharedMesh(), own);
    EXPECT_EQ(filter->mesh(), own) << "the copy is made once";
    own->SetVertices({Vec3(5, 5, 5), Vec3(6, 6, 6), Vec3(7, 7, 7)});
    Near(shared->vertices()[0], Vec3(0, 0, 0));
    EXPECT_EQ(other->sharedMesh(), shared) << "other filters keep the original";

    // Assigning takes the mesh as it is: shared is copied again on read, own is kept.
    filter->setSharedMesh(shared);
    // Assigning a shared mesh drops the earlier copy, so this read has to make a new one.
    EXPECT_NE(filter->mesh(), shared);
    auto mine = Box(Vec3(0, 0, 0), Vec3(2, 2, 2), "mine");
    filter->setMesh(mine);
    EXPECT_EQ(filter->mesh(), mine);
    // No "(Instance)" suffix: a mesh given through setMesh already counts as the filter's own and
    // is not copied.
    EXPECT_EQ(mine->name(), "mine");
}

TEST_F(MeshFilterTest, OwnMeshWithoutAnyIsANewEmptyMesh) {
    auto* filter = SceneObject::Create("a")->AddComponent<MeshFilter>();
    // Reading sharedMesh() creates nothing; it is mesh() that makes the empty mesh and keeps it.
    EXPECT_FALSE(filter->sharedMesh());
    auto m = filter->mesh();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vertexCount(), 0);
    EXPECT_EQ(filter->mesh(), m);
}

TEST_F(MeshFilterTest, RendererBoundsAreTheMeshBoxInWorldSpace) {
    SceneObject* o = SceneObject::Create("chunk");
    o->transform()->setPosition(Vec3(10, 0, 0));
    o->transform()->setLocalScale(Vec3(2, 1, 1));
    auto* filter = o->AddComponent<MeshFilter>();
    auto* renderer = o->AddComponent<MeshRenderer>();

    // No mesh: an empty box where the object is.
    Near(renderer->bounds().center, Vec3(10, 0, 0));
    Near(renderer->bounds().size(), Vec3(0, 0, 0));

    auto mesh = Box(Vec3(-1, 0, 0), Vec3(1, 2, 4));
    filter->setSharedMesh(mesh);
    // Scale comes before position: x from -1 to 1 becomes -2 to 2, then 8 to 12.
    Near(renderer->bounds().min(), Vec3(8, 0, 0));
    Near(renderer->bounds().max(), Vec3(12, 2, 4));

    // The box follows the vertices, not a stale stored box, and the transform.
    mesh->SetBounds(Bounds(Vec3(100, 100, 100), Vec3(1, 1, 1)));
    // The vertices now span 0 to 3 in x, so the world box runs from 10 to 10 + 3 * 2 = 16, far
    // from the box stored around 100.
    mesh->SetVertices({Vec3(0, 0, 0), Vec3(3, 1, 1), Vec3(0, 1, 0)});
    Near(renderer->bounds().min(), Vec3(10, 0, 0));
    Near(renderer->bounds().max(), Vec3(16, 1, 1));
    o->transform()->setEulerAngles(Vec3(0, 90, 0));
    // A quarter turn about y sends local +x to world -z and local +z to world +x. The scaled
    // length of 6 becomes z from -6 to 0, and the depth of 1 becomes x from 10 to 11.
    Near(renderer->bounds().min(), Vec3(10, 0, -6));
    Near(renderer->bounds().max(), Vec3(11, 1, 0));
}

TEST_F(MeshFilterTest, SkinnedRendererMeasuresItsOwnMesh) {
    SceneObject* o = SceneObject::Create("hero");
    o->transform()->setPosition(Vec3(0, 5, 0));
    auto* skinned = o->AddComponent<SkinnedMeshRenderer>();
    skinned->setSharedMesh(Box(Vec3(0, 0, 0), Vec3(1, 2, 3)));
    Near(skinned->bounds().min(), Vec3(0, 5, 0));
    Near(skinned->bounds().max(), Vec3(1, 7, 3));
}
