// What the templates of the world map keep: the settings they may override survive a stored
// template and come back on its copies, references to the template's own objects included.
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/EngineComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "views/CurvedLinePoint.h"
#include "views/CurvedLineRenderer.h"
#include "views/DebugLine.h"
#include "views/FollowCamera.h"
#include "views/Gyro.h"
#include "views/MeshSprite.h"
#include "views/TouchCamera.h"
#include "views/WorldCanvas.h"
#include "world_rig_fixture.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

class WorldTemplateTest : public worldtest::RigTest {
protected:
    // The engine's own types are registered before a test stores a tree, as the trees here hold
    // cameras, line renderers and mesh renderers beside the view components.
    void SetUp() override {
        RigTest::SetUp();
        engine::RegisterEngineComponentTypes();
    }
    // Stores the tree as a template, destroys it and returns a copy of the template.
    SceneObject* RoundTrip(SceneObject* tree) {
        auto tpl = engine::ObjectTemplate::FromObject(*tree);
        // The original goes before the copy is made, so a copy that still referred to the
        // original's objects could not pass for a good one. Pointers the caller holds into the
        // tree are dead after this, which includes root, cam and rig when the tree is the rig.
        engine::Engine::DestroyImmediate(tree);
        return engine::Instantiate(*tpl);
    }
};

TEST_F(WorldTemplateTest, TheRigKeepsItsZoomLimitsSpeedsAndBounds) {
    MakeRig();
    // The zoom and its limits differ from what a new rig starts with (zoom 0.65, stick -110 to
    // -45, swivel 90 to 45), so a setting lost on the way would come back as its default and be
    // noticed.
    rig->zoom = 0.2f;
    rig->stickMinZoom = -150;
    rig->stickMaxZoom = -30;
    rig->swivelMinZoom = 80;
    rig->swivelMaxZoom = 35;
    rig->moveSpeedMinZoom = 50;
    rig->moveSpeedMaxZoom = 500;
    rig->rotationSpeed = 90;
    rig->leftBottomBound = Vec3(-40, 0, -30);
    rig->rightTopBound = Vec3(60, 0, 70);
    rig->isDraging = true; // state, not a setting
    SceneObject* copy = RoundTrip(root);
    // The copy is read through its own component; the fixture's rig pointer belongs to the
    // destroyed tree.
    auto* r = copy->GetComponent<WorldmapCamera>();
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->zoom, 0.2f);
    EXPECT_FLOAT_EQ(r->stickMinZoom, -150);
    EXPECT_FLOAT_EQ(r->stickMaxZoom, -30);
    EXPECT_FLOAT_EQ(r->swivelMinZoom, 80);
    EXPECT_FLOAT_EQ(r->swivelMaxZoom, 35);
    EXPECT_FLOAT_EQ(r->moveSpeedMinZoom, 50);
    EXPECT_FLOAT_EQ(r->moveSpeedMaxZoom, 500);
    EXPECT_FLOAT_EQ(r->rotationSpeed, 90);
    EXPECT_EQ(r->leftBottomBound, Vec3(-40, 0, -30));
    EXPECT_EQ(r->rightTopBound, Vec3(60, 0, 70));
    // The flag was true when the template was stored, so false here means it was left out rather
    // than saved.
    EXPECT_FALSE(r->isDraging);
    EXPECT_NE(r->GetCamera(), nullptr) << "the levels are found again";
}

TEST_F(WorldTemplateTest, ViewComponentsKeepTheirSettings) {
    SceneObject* tree = SceneObject::Create("WorldPiece");
    SceneObject* camObject = SceneObject::Create("Cam");
    camObject->transform()->SetParent(tree->transform(), false);
    auto* camera = camObject->AddComponent<engine::Camera>();

    auto* follow = tree->AddComponent<FollowCamera>();
    follow->smoothTime = 0.5f;
    // A reference to an object inside the stored tree, which has to lead to the matching object of
    // the copy afterwards. The gyro gets the same camera, so two references to one target are
    // covered.
    follow->mainCamera = camera;
    auto* gyro = tree->AddComponent<Gyro>();
    gyro->maxRotateX = 2;
    gyro->maxRotateY = 7;
    gyro->smoothTime = 0.1f;
    gyro->camera = camera;
    // Sits on the child with the camera, not on the root, so the copy is searched through its
    // children for it.
    auto* touch = camObject->AddComponent<TouchCamera>();
    touch->oldTouchDistance = 12;
    auto* line = tree->AddComponent<DebugLine>();
    line->destroy_time = 3;
    tree->AddComponent<engine::LineRenderer>();
    auto* curved = tree->AddComponent<CurvedLineRenderer>();
    curved->lineSegmentSize = 0.3f;
    curved->lineWidth = 0.2f;
    curved->showGizmos = false;
    curved->gizmoSize = 0.4f;
    curved->gizmoColor = engine::Color(0, 1, 0, 1);
    curved->endSize = 2;
    curved->endWidth = 0.5f;
    curved->keepSize = 1;
    auto* point = tree->AddComponent<CurvedLinePoint>();
    point->showGizmo = false;
    point->gizmoSize = 0.3f;
    point->gizmoColor = engine::Color(0, 0, 1, 1);

    SceneObject* copy = RoundTrip(tree);
    auto* f = copy->GetComponent<FollowCamera>();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->smoothTime, 0.5f);
    ASSERT_TRUE(f->mainCamera);
    // The camera was a direct child of the tree's root; having the copy's root as its parent shows
    // that the reference was turned to the copy's object.
    EXPECT_EQ(f->mainCamera->sceneObject()->transform()->parent(), copy->transform()) << "the copy's own camera";
    auto* g = copy->GetComponent<Gyro>();
    EXPECT_FLOAT_EQ(g->maxRotateX, 2);
    EXPECT_FLOAT_EQ(g->maxRotateY, 7);
    EXPECT_FLOAT_EQ(g->smoothTime, 0.1f);
    // Two separate fields that named one camera before must still name one camera, not two copies
    // of it.
    EXPECT_EQ(g->camera.get(), f->mainCamera.get());
    EXPECT_FLOAT_EQ(copy->GetComponentInChildren<TouchCamera>()->oldTouchDistance, 12);
    EXPECT_FLOAT_EQ(copy->GetComponent<DebugLine>()->destroy_time, 3);
    auto* c = copy->GetComponent<CurvedLineRenderer>();
    EXPECT_FLOAT_EQ(c->lineSegmentSize, 0.3f);
    EXPECT_FLOAT_EQ(c->lineWidth, 0.2f);
    EXPECT_FALSE(c->showGizmos);
    EXPECT_FLOAT_EQ(c->gizmoSize, 0.4f);
    EXPECT_EQ(c->gizmoColor, engine::Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(c->endSize, 2);
    EXPECT_FLOAT_EQ(c->endWidth, 0.5f);
    EXPECT_FLOAT_EQ(c->keepSize, 1);
    auto* p = copy->GetComponent<CurvedLinePoint>();
    EXPECT_FALSE(p->showGizmo);
    EXPECT_FLOAT_EQ(p->gizmoSize, 0.3f);
    EXPECT_EQ(p->gizmoColor, engine::Color(0, 0, 1, 1));
}

TEST_F(WorldTemplateTest, PanelsAndPicturesKeepTheirSettings) {
    // The panel is moved under the object of this name when the anchor's creation runs, so it has
    // to be in the scene before the copy is switched on.
    SceneObject::Create("WorldCanvas");
    MainCamera();
    // An anchor stored with its panel as child 0.
    SceneObject* anchor = SceneObject::Create("Anchor");
    // Inactive while it is built and stored: otherwise the creation of WorldCanvas would already
    // take the panel away and the template would lack its child 0.
    anchor->SetActive(false);
    SceneObject::Create("Panel")->transform()->SetParent(anchor->transform(), false);
    auto* wc = anchor->AddComponent<WorldCanvas>();
    wc->offset = Vec2(4, -6);
    wc->adjustRotation = true;
    wc->dontAdjustScale = true;
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    texture->setName("flag");
    SceneObject* flag = SceneObject::Create("Flag");
    // Attached after the panel, so the panel stays child 0 and the flag becomes child 1.
    flag->transform()->SetParent(anchor->transform(), false);
    flag->AddComponent<engine::MeshRenderer>();
    // The renderer is added on the line before, as a MeshSprite without one logs an error.
    flag->AddComponent<MeshSprite>()->texture = texture;
    auto tpl = engine::ObjectTemplate::FromObject(*anchor);
    engine::Engine::DestroyImmediate(anchor);

    SceneObject* copy = engine::Instantiate(*tpl);
    // The creation of the copy's WorldCanvas runs here, with the stored settings already in place,
    // and takes the panel as its ui.
    copy->SetActive(true);
    auto* c = copy->GetComponent<WorldCanvas>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->offset, Vec2(4, -6));
    EXPECT_TRUE(c->adjustRotation);
    EXPECT_TRUE(c->dontAdjustScale);
    ASSERT_TRUE(c->ui);
    EXPECT_EQ(c->ui->name(), "Panel") << "child 0 became the panel";
    // The panel has left the copy's anchor for the canvas in the scene, so it is no longer found
    // below copy.
    EXPECT_EQ(c->ui->transform()->parent()->sceneObject()->name(), "WorldCanvas");
    auto* sprite = copy->GetComponentInChildren<MeshSprite>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->texture->name(), "flag"); // an asset without a bundle is stored in the template
}

} // namespace
