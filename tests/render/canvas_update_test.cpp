// The frame's canvas update: dirty graphics under a canvas rebuild once, before the render pass.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/Image.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {
class CanvasUpdateTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Screen::SetResolution(800, 600);
        root = SceneObject::Create("Canvas");
        root->AddComponent<Canvas>();
    }
    // A null parent leaves the image outside the canvas, which gives the test a graphic that must
    // not be rebuilt.
    Image* AddImage(const std::string& name, SceneObject* parent) {
        SceneObject* o = SceneObject::Create(name);
        if (parent) {
            o->transform()->SetParent(parent->transform(), false);
        }
        return o->AddComponent<Image>();
    }
    SceneObject* root = nullptr;
};

// Counts the passes over its graphic's mesh.
class CountingModifier : public Behaviour, public IMeshModifier {
public:
    void ModifyMesh(VertexHelper&) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST_F(CanvasUpdateTest, DirtyGraphicsRebuildOncePerFrameBeforeTheRenderPass) {
    Image* shown = AddImage("shown", root);
    auto* modifier = shown->sceneObject()->AddComponent<CountingModifier>();
    Image* hidden = AddImage("hidden", root);
    // The next images each have one reason to be passed over: an inactive object, a disabled
    // component, or no canvas above them.
    hidden->sceneObject()->SetActive(false);
    Image* disabled = AddImage("disabled", root);
    disabled->setEnabled(false);
    Image* loose = AddImage("no canvas", nullptr);

    // The starting values contradict the expectations, so a render pass that never runs fails the
    // test.
    struct Seen {
        bool dirty = true;
        int rebuilds = -1;
    } atPass;
    // The state is sampled inside the pass because a look after Step could not tell whether the
    // rebuild came before or after rendering.
    engine().SetRenderPass([&] {
        atPass.dirty = shown->verticesDirty();
        atPass.rebuilds = shown->rebuildCount();
    });
    Step();
    EXPECT_FALSE(atPass.dirty);
    EXPECT_EQ(atPass.rebuilds, 1);
    EXPECT_EQ(modifier->calls, 1);
    EXPECT_EQ(hidden->rebuildCount(), 0);
    EXPECT_EQ(disabled->rebuildCount(), 0);
    EXPECT_EQ(loose->rebuildCount(), 0);

    // Unchanged: nothing rebuilds. Changed twice in a frame: one rebuild.
    Step();
    EXPECT_EQ(shown->rebuildCount(), 1);
    shown->setColor(Color(1, 0, 0, 1));
    shown->setColor(Color(0, 1, 0, 1));
    Step();
    EXPECT_EQ(shown->rebuildCount(), 2);
    // The modifier runs once per rebuild, so two colour changes in one frame add one call, from 1
    // to 2.
    EXPECT_EQ(modifier->calls, 2);

    // Shown again later: rebuilt in that frame.
    hidden->sceneObject()->SetActive(true);
    Step();
    EXPECT_EQ(hidden->rebuildCount(), 1);
}

TEST_F(CanvasUpdateTest, DirectCallRebuildsAndReportsHowMany) {
    AddImage("a", root);
    AddImage("b", root);
    // New images start out dirty, so the first call rebuilds both. It leaves them clean, and the
    // second call finds nothing to do.
    EXPECT_EQ(CanvasUpdate::Run(), 2);
    EXPECT_EQ(CanvasUpdate::Run(), 0);
}
