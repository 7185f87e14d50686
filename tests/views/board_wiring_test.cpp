// The map model's display calls reach the board display once the views are registered: the fog
// state of a cell tints its building, and each scenario record turns and tints its model.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "board_fixture.h"
#include "common/Util.h"
#include "engine/core/Layers.h"
#include "hexmap/BoardDisplay.h"
#include "hexmap/CityProperty.h"
#include "hexmap/CommonProperty.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/FogState.h"
#include "hexmap/HexGrid.h"
#include "hexmap/ObjectModel.h"
#include "hexmap/PassProperty.h"
#include "hexmap/UnitProperty.h"
#include "hexmap/VillageProperty.h"
#include "views/BoardSampleContent.h"
#include "views/ViewsBoardDisplay.h"

namespace {

using namespace Ostrel;
using boardtest::BoardTest;
using engine::Color;
using engine::SceneObject;

// Checks that calls on the map and on scenario records end up as colours and rotations on scene
// objects. A fog change names a cell and shows on the building linked to it, while a record's
// UpdateDisplay works on the object it is given. The helpers read the result from the first
// child's material, so the body has to be added before the mark.
Color Fog(ObjectModel* om) {
    return BoardTest::MaterialOf(om->go->child(0)).GetColor("_FogColor");
}
Color Team(SceneObject* o) {
    return BoardTest::MaterialOf(o->child(0)).GetColor("_TeamColor");
}
// Alpha is left out of the comparison.
void ExpectRgb(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
}

TEST_F(BoardTest, TheViewsInstallTheirDisplayAndNameTheMarksLayerForEachEngine) {
    // Nothing in this test installs a display, so finding the views' class here shows that the
    // setup has already done it.
    EXPECT_TRUE(dynamic_cast<ViewsBoardDisplay*>(&BoardDisplay::Current()));
    EXPECT_EQ(engine::Layers::NameToLayer("MinimapMark"), 8);
    EXPECT_EQ(engine::SceneObject::Create("o")->layer(), 0);
    // The sample base pieces put their marks there.
    SceneObject* piece = BoardSampleContent::MakeBasePiece("Default_city_1_1");
    EXPECT_EQ(piece->child(1)->layer(), 8);
    EXPECT_EQ(piece->child(0)->layer(), 0);
}

TEST_F(BoardTest, SetFowStateTintsTheBuildingOnTheCell) {
    HexMap* map = LoadMap();
    ASSERT_TRUE(map);
    HexGrid* g = map->grids[0].get(); // the fixture puts a city on cell 0
    ASSERT_TRUE(g->buildProperty);
    ObjectModel* om = ObjectModel::CreateBuilding(g->buildProperty->subType, map->hexObjectLayer.get(),
                                                  g->buildProperty, map->theme);
    // CreateBuilding is called directly, so the cell and its model are linked by hand in both
    // directions. The fog calls below name just the cell's coordinates.
    om->grid = g;
    g->buildingModel = om;

    const auto& c = g->coord();
    map->SetFowState(c.x(), c.z(), static_cast<int>(FogState::Covered));
    ExpectRgb(Fog(om), Color(0.2f, 0.2f, 0.2f, 1));
    // Covered and Explored share the same 0.2 grey. Going to white in between proves that the last
    // call writes the tint again.
    map->SetFowState(c.x(), c.z(), static_cast<int>(FogState::Insight));
    ExpectRgb(Fog(om), Color(1, 1, 1, 1));
    map->SetFowState(c.x(), c.z(), static_cast<int>(FogState::Explored));
    ExpectRgb(Fog(om), Color(0.2f, 0.2f, 0.2f, 1));
}

TEST_F(BoardTest, EachRecordTurnsItsModelByItsDirectionAndTintsIt) {
    struct Case {
        const char* kind;
        std::function<std::shared_ptr<ObjectProperty>()> make;
        bool turns; // by the shared hex-direction turn (passes and bridges turn flat)
    };
    // Being generic, it returns the concrete pointer it was given, so one helper serves the
    // different record classes. The conversion to ObjectProperty happens when the case's function
    // returns.
    const auto team = [](auto p) {
        p->team = 3;
        p->dir = 2;
        return p;
    };
    const Case cases[] = {
        {"city", [&] { return team(std::make_shared<CityProperty>()); }, true},
        {"village", [&] { return team(std::make_shared<VillageProperty>()); }, true},
        {"common", [&] { return team(std::make_shared<CommonProperty>()); }, true},
        {"unit", [&] { return team(std::make_shared<UnitProperty>()); }, true},
        {"pass", [&] { return team(std::make_shared<PassProperty>()); }, false},
    };
    const Color& want = EditorConfig::teamColors[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SceneObject* o = SceneObject::Create(c.kind);
        Part(o, "Body", TeamMaterial(1.0f));
        Part(o, "Mark", std::make_shared<engine::Material>(engine::Shader::Find("vkta/Unlit")));
        c.make()->UpdateDisplay(o);
        // The expected rotation comes from the shared turn applied to a fresh object with the same
        // direction 2, so no angles are written out. A pass has to end up different from it, since
        // its flag is compared with the result.
        SceneObject* turned = SceneObject::Create("turned");
        Util::CommonRoateFromDir(turned, 2);
        EXPECT_EQ(o->transform()->localRotation() == turned->transform()->localRotation(), c.turns);
        ExpectRgb(Team(o), want);
    }
}

} // namespace
