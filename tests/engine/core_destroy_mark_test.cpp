// Whether an object goes at the end of this frame: marked itself, through its object, or through an
// object above it; delayed and immediate destruction do not mark.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

class DestroyMarkTest : public vtest::EngineTest {};

TEST_F(DestroyMarkTest, MarksReachChildrenAndComponents) {
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* child = SceneObject::Create("Child");
    child->transform()->SetParent(parent->transform());
    Image* img = child->AddComponent<Image>();
    SceneObject* other = SceneObject::Create("Other");
    Image* otherImg = other->AddComponent<Image>();

    EXPECT_FALSE(Engine::IsMarkedForDestruction(child));
    Engine::Destroy(parent);
    EXPECT_TRUE(Engine::IsMarkedForDestruction(parent));
    EXPECT_TRUE(Engine::IsMarkedForDestruction(child));
    EXPECT_TRUE(Engine::IsMarkedForDestruction(img));
    EXPECT_FALSE(Engine::IsMarkedForDestruction(other));

    // A component alone, and a delayed destruction (no mark this frame).
    Engine::Destroy(otherImg);
    EXPECT_TRUE(Engine::IsMarkedForDestruction(otherImg));
    EXPECT_FALSE(Engine::IsMarkedForDestruction(other));
    SceneObject* later = SceneObject::Create("Later");
    Engine::Destroy(later, 1.0f);
    EXPECT_FALSE(Engine::IsMarkedForDestruction(later));

    Step();
    EXPECT_FALSE(Engine::IsMarkedForDestruction(nullptr));
    EXPECT_FALSE(Engine::IsMarkedForDestruction(other));
}

} // namespace
