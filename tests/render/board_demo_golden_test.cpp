// "Demo" from the sample bundles seen by the board camera on the GL device: buildings in their team
// tints (one placed by the test), a path on the ground and the minimap panel with its marks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MapgenTypes.h"
#include "PackedBundles.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ScreenFrame.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/serial/Instantiate.h"
#include "hexmap/CityProperty.h"
#include "hexmap/FogState.h"
#include "hexmap/HexCameraBase.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/MapAssetLoader.h"
#include "hexmap/ObjectModel.h"
#include "render/GlTestSupport.h"
#include "support/TestSupport.h"
#include "views/HexCamera.h"

namespace {

constexpr int kW = 640;
constexpr int kH = 360;

class BoardDemoGoldenTest : public vtest::GlFixture<vtest::EngineTest> {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        engine::Screen::SetResolution(kW, kH);
        mapgen::RegisterTypes();
    }
    void TearDown() override {
        bundles_.reset();
        GlFixture::TearDown();
    }
    std::unique_ptr<mapgen::PackedBundles> bundles_;
};

TEST_F(BoardDemoGoldenTest, DemoWithTintedBuildingsAPathAndTheMinimap) {
    // The water moves with game time, and opening the bundles and loading the map take as many
    // frames as the bundle threads need: game time stands still until the map is in, so the
    // picture is taken at a fixed time.
    engine::Time::setTimeScale(0.0f);
    bundles_ = std::make_unique<mapgen::PackedBundles>(VKTA_SAMPLE_BUNDLES);
    engine::Transform* battle = engine::SceneObject::Create("Battle")->transform();
    auto complete = std::make_shared<bool>(false);
    Ostrel::HexMap::LoadMapAsync(
        "Demo", battle, [complete](bool ok) { *complete = ok; }, nullptr, nullptr);
    ASSERT_TRUE(StepUntil([complete] { return *complete; }));
    engine::Time::setTimeScale(1.0f);
    auto* map = battle->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>();
    ASSERT_TRUE(map);
    for (const auto& g : map->grids) {
        map->SetFowState(g->coord().x(), g->coord().z(), static_cast<int>(FogState::Insight));
    }

    // A city of team 3 on a free cell, a path past the buildings, the panel at the scene root.
    auto city = std::make_shared<Ostrel::CityProperty>();
    city->subType = 1;
    city->team = 3;
    Ostrel::ObjectModel* model = Ostrel::ObjectModel::CreateBuilding(1, map->hexObjectLayer.get(), city, map->theme);
    model->transform()->setPosition(map->PositionAtGrid(4, 8));
    std::vector<engine::Vec3> path{map->PositionAtGrid(2, 9), map->PositionAtGrid(4, 9), map->PositionAtGrid(5, 7),
                                   map->PositionAtGrid(8, 7)};
    map->ShowPath(path);
    const auto panel = Ostrel::MapAssetLoader::Current().LoadTemplate("prefabs-minimappanel", "MinimapPanel");
    ASSERT_TRUE(panel);
    engine::Instantiate(*panel);
    auto* rig = dynamic_cast<Ostrel::HexCamera*>(map->hexCamera.get());
    ASSERT_TRUE(rig);
    rig->FocusOn(map->PositionAtGrid(4, 8), false);

    // The minimap sets itself up once the rig's camera exists; then every frame shows the same.
    Steps(10);
    std::vector<engine::Color32> screen;
    engine::ScreenFrame::Read(0, 0, kW, kH, screen);
    EXPECT_TRUE(vtest::MatchesGolden("board_demo", kW, kH, screen));
}

} // namespace
