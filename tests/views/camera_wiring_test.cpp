// The map's calls into its board camera: the bounds it hands over when it is made, and the cell
// picked under the pointer through the rig's picking camera.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/map_fixture.h"
#include "support/TestSupport.h"
#include "support/TouchScript.h"
#include "views/HexCamera.h"
#include "views/Upscaling.h"
#include "views/ViewsTypes.h"

using namespace engine;

namespace {

class CameraWiringTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Screen::SetResolution(2400, 1080);
        ViewsTypes::Register();
        assets = std::make_unique<maptest::Assets>();
        assets->AddMap({"Demo", 8, 8});
    }
    void TearDown() override {
        if (parent) {
            Engine::DestroyImmediate(parent);
        }
        assets.reset();
        Ostrel::HexConfig::ResetStatics();
        vtest::EngineTest::TearDown();
    }
    Ostrel::HexMap* Load() {
        parent = SceneObject::Create("Battle");
        Ostrel::HexMap::LoadMapAsync("Demo", parent->transform(), nullptr, nullptr, nullptr);
        return parent->transform()->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>();
    }

    std::unique_ptr<maptest::Assets> assets;
    SceneObject* parent = nullptr;
};

TEST_F(CameraWiringTest, TheLoadedRigHoldsTheMapsRectangleAndPicksTheCellUnderTheFinger) {
    Ostrel::HexMap* map = Load();
    ASSERT_TRUE(map);
    auto* rig = dynamic_cast<Ostrel::HexCamera*>(map->hexCamera.get());
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->leftBottomBound, Vec3(51.96152f, 0, 30));
    EXPECT_EQ(rig->rightTopBound, Vec3(map->worldWidth - 51.96152f, 0, map->worldLength - 30));

    // Before the upscaling starts there is no picking camera, so no cell.
    vtest::TouchScript::Inject({{1, Vec2(1200, 540)}});
    EXPECT_EQ(map->GetRaycastGrid(), nullptr);
    Step();
    // The stored map held no upscaling: the loaded rig made exactly one.
    EXPECT_EQ(rig->ccamera->sceneObject()->GetComponents<Ostrel::Upscaling>().size(), 1u);
    Camera* picking = rig->GetCamera();
    ASSERT_TRUE(picking);
    ASSERT_NE(rig->ccamera.get(), picking); // 1080 lines: the board is drawn at 720

    // Each cell whose centre the finger touches is the one picked.
    int picked = 0;
    for (int i = 0; i < static_cast<int>(map->grids.size()); ++i) {
        Ostrel::HexGrid* cell = map->grids[static_cast<size_t>(i)].get();
        Vec3 centre = map->PositionAtGrid(i % map->width, i / map->width);
        centre.y = 3.5f; // the top of the map's collider
        const Vec3 s = picking->WorldToScreenPoint(centre);
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= 2400 || s.y >= 1080) {
            continue;
        }
        SCOPED_TRACE(cell->m_Coord.ToString());
        vtest::TouchScript::Inject({});
        vtest::TouchScript::Inject({});
        vtest::TouchScript::Inject({{1, Vec2(s.x, s.y)}});
        EXPECT_EQ(map->GetRaycastGrid(), cell);
        ++picked;
    }
    EXPECT_GT(picked, 10);
}

} // namespace
