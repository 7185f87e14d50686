// Building displays: what CreateBuilding builds, the team tints and marks, the fog tint, and how a
// missing asset or a bad team number fails without leaving anything behind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "board_fixture.h"
#include "common/Util.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "hexmap/BrigeProperty.h"
#include "hexmap/CityProperty.h"
#include "hexmap/CommonProperty.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/ObjectModel.h"
#include "hexmap/PassProperty.h"
#include "hexmap/UnitProperty.h"
#include "hexmap/VillageProperty.h"
#include "views/TeamDisplayChanger.h"

namespace {

using namespace Ostrel;
using boardtest::BoardTest;
using engine::Color;
using engine::SceneObject;

// EXPECT and not ASSERT, so one wrong colour reports every channel that differs.
void ExpectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

// Body and Mark go by child order in the base piece: body first, mark second. They read om->go
// afresh on each call, so they follow a display whose piece has been exchanged.
SceneObject* Body(ObjectModel* om) {
    return om->go->child(0);
}
SceneObject* Mark(ObjectModel* om) {
    return om->go->child(1);
}
// A mark without a texture gives "none", so a comparison fails with a readable name instead of a
// null access. The mark still needs a renderer with a material.
std::string MarkTexture(SceneObject* mark) {
    const auto t = BoardTest::MaterialOf(mark).mainTexture();
    return t ? t->name() : "none";
}

TEST_F(BoardTest, CreateBuildingBuildsTheModelTheBasePieceAndTheDefaultRecord) {
    struct Case {
        int type;
        const char* model;
        const char* base;
        const char* kind;
        const char* name;
    };
    // Types 5 to 8 share one model and one record kind; only the base piece, the name and the
    // subType tell them apart.
    const Case cases[] = {
        {1, "TownModel", "Default_city_1_1", "Ostrel.CityProperty", "城池"},
        {2, "VillageModel", "Default_city_2_1", "Ostrel.VillageProperty", "村庄"},
        {3, "BridgeModel", "Default_woodbirdge_1_1", "Ostrel.BrigeProperty", "桥"},
        {4, "PassModel", "Default_city_3_1", "Ostrel.PassProperty", "关隘"},
        {5, "CommonModel", "Bartizan_1", "Ostrel.CommonProperty", "箭楼"},
        {6, "CommonModel", "Resist_1", "Ostrel.CommonProperty", "拒马"},
        {7, "CommonModel", "Food_1", "Ostrel.CommonProperty", "辎重"},
        {8, "CommonModel", "Mine_1", "Ostrel.CommonProperty", "矿山"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A null record asks CreateBuilding to make the default one for the type, which is then
        // checked below.
        ObjectModel* om = ObjectModel::CreateBuilding(c.type, layer, nullptr, 0);
        ASSERT_TRUE(om);
        SceneObject* model = om->sceneObject();
        EXPECT_EQ(model->parentObject(), layer->sceneObject());
        EXPECT_EQ(model->name(), std::string(c.model) + "(Clone)");
        engine::Transform* holder = model->transform()->Find("Building");
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->childCount(), 1);
        // The base piece hangs under the model's "Building" child and is the very object that go
        // refers to, so tint and mark act on what is in the scene.
        EXPECT_EQ(holder->GetChild(0)->sceneObject(), om->go.get());
        EXPECT_EQ(om->go->name(), std::string(c.base) + "(Clone)");
        EXPECT_EQ(om->go->transform()->localPosition(), engine::Vec3::zero());
        ASSERT_TRUE(om->property());
        const ObjectProperty& p = *om->property();
        EXPECT_STREQ(p.recordType(), c.kind);
        EXPECT_EQ(p.name, c.name);
        // The building number ends up in subType, while type is Building for all eight.
        EXPECT_EQ(p.subType, c.type);
        EXPECT_EQ(p.type, ObjectType::Building);
        EXPECT_EQ(p.modelType, 0);
        // A newly created building is not yet attached to a grid.
        EXPECT_FALSE(om->grid);
    }
    // Town is the one default with more to check: it starts as a main city and belongs to team 0.
    auto* city = dynamic_cast<CityProperty*>(ObjectModel::CreateBuilding(1, layer, nullptr, 0)->property().get());
    ASSERT_TRUE(city);
    EXPECT_TRUE(city->isMainCity);
    EXPECT_EQ(city->team, 0);

    // Theme 3 takes the second base pieces.
    EXPECT_EQ(ObjectModel::CreateBuilding(4, layer, nullptr, 3)->go->name(), "Default_city_3_2(Clone)");
}

TEST_F(BoardTest, CreateBuildingOfAnUnlistedTypeBuildsATownWithoutRecord) {
    // Number 9 is not in the list above. It falls back to the town's model and base piece, but
    // gets no default record, so callers must be ready for a null property.
    ObjectModel* om = ObjectModel::CreateBuilding(9, layer, nullptr, 0);
    ASSERT_TRUE(om);
    EXPECT_EQ(om->sceneObject()->name(), "TownModel(Clone)");
    EXPECT_EQ(om->go->name(), "Default_city_1_1(Clone)");
    EXPECT_FALSE(om->property());
    EXPECT_NO_THROW(om->UpdateDisplay()); // nothing to show
    // A unit that cannot be built here comes back as null, without an exception.
    EXPECT_EQ(ObjectModel::CreateUnit(std::make_shared<UnitProperty>(), layer), nullptr);
}

TEST_F(BoardTest, AGivenRecordIsShownWithItsTeamTintMarkAndFacing) {
    auto city = std::make_shared<CityProperty>();
    city->subType = 1;
    city->team = 2;
    city->dir = 3;
    ObjectModel* om = ObjectModel::CreateBuilding(1, layer, city, 0);
    // The display keeps the given record itself and not a copy, as the pointer comparison shows.
    EXPECT_EQ(om->property(), city);
    const Color& red = EditorConfig::teamColors[2];
    // The colour comes from the table but the alpha does not: 1 is expected whatever alpha the
    // table entry has.
    ExpectColor(BoardTest::MaterialOf(Body(om)).GetColor("_TeamColor"), Color(red.r, red.g, red.b, 1.0f));
    EXPECT_EQ(MarkTexture(Mark(om)), "Markcity2");
    SceneObject* turned = SceneObject::Create("turned");
    // The expected rotation is made with the same helper on a scratch object, so the test holds no
    // angles of its own.
    Util::CommonRoateFromDir(turned, 3);
    EXPECT_EQ(om->go->transform()->localRotation(), turned->transform()->localRotation());

    // Writing the property shows the new record.
    auto village = std::make_shared<VillageProperty>();
    village->team = 4;
    om->setProperty(village);
    // The mark goes by the kind of the record, not by the model: this display was built as a town,
    // yet a village record gives it the stronghold mark.
    EXPECT_EQ(MarkTexture(Mark(om)), "Markstronghold4");
}

TEST_F(BoardTest, TeamTintKeepsTheMaterialsAlphaAndTintsTheSharedMaterialOnlyWhilePlaying) {
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        engine::Application::settings().isPlaying = playing;
        // An alpha of 0.4 differs from the default 1, so a tint that overwrote it would show.
        const auto shared = TeamMaterial(0.4f);
        SceneObject* a = SceneObject::Create("a");
        SceneObject* b = SceneObject::Create("b");
        Part(a, "Body", shared);
        // The second object is not updated itself; it is there to reveal a write to the material
        // both share.
        Part(b, "Body", shared);
        TeamDisplayChanger::UpdateObject(a, 2);
        const Color& c = EditorConfig::teamColors[2];
        ExpectColor(MaterialOf(a->child(0)).GetColor("_TeamColor"), Color(c.r, c.g, c.b, 0.4f));
        // While playing, the renderer still holds the shared material, which was tinted in place.
        // Otherwise the renderer has a copy of its own and the shared one stays white.
        EXPECT_EQ(&MaterialOf(a->child(0)) == shared.get(), playing);
        // The other object sharing the material changes with it only while playing.
        ExpectColor(MaterialOf(b->child(0)).GetColor("_TeamColor"),
                    playing ? Color(c.r, c.g, c.b, 0.4f) : Color(1, 1, 1, 0.4f));
        EXPECT_EQ(a->childCount(), 1); // the body only: no mark is asked for
    }
}

TEST_F(BoardTest, MarksNameTheirKindAndTeamAndCopyTheMarkMaterial) {
    struct Case {
        // The update functions share one signature, so the table can hold them as plain pointers
        // and run each case through the same checks.
        void (*update)(SceneObject*, int);
        int team;
        const char* mark;
    };
    // The texture name is "Mark", a word for the kind and the team number: a village uses
    // "stronghold", a pass "gate". Team 0 is a valid team with a mark of its own.
    const Case cases[] = {
        {&TeamDisplayChanger::UpdateCity, 2, "Markcity2"},
        {&TeamDisplayChanger::UpdateVillage, 1, "Markstronghold1"},
        {&TeamDisplayChanger::UpdatePass, 4, "Markgate4"},
        {&TeamDisplayChanger::UpdateCity, 0, "Markcity0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        SceneObject* o = SceneObject::Create("o");
        Part(o, "Body", TeamMaterial(1.0f));
        // This material starts without a texture, so a mark written into it and not into a copy
        // would be noticed below.
        const auto markMaterial = std::make_shared<engine::Material>(engine::Shader::Find("vkta/Unlit"));
        // The mark must be added after the body, since the checks look for it as the second child.
        Part(o, "Mark", markMaterial);
        c.update(o, c.team);
        EXPECT_EQ(MarkTexture(o->child(1)), c.mark);
        EXPECT_NE(&MaterialOf(o->child(1)), markMaterial.get());
        EXPECT_FALSE(markMaterial->mainTexture()); // the shared mark material is never changed
    }
}

TEST_F(BoardTest, TeamsOutsideTheTableRaiseBeforeAnythingChanges) {
    // Teams up to 4 have worked in the tests above, so 5 is the first number past the end; -1
    // checks the lower bound.
    for (const int team : {5, -1, 1000}) {
        SCOPED_TRACE(team);
        SceneObject* o = SceneObject::Create("o");
        const auto body = TeamMaterial(1.0f);
        Part(o, "Body", body);
        Part(o, "Mark", std::make_shared<engine::Material>(engine::Shader::Find("vkta/Unlit")));
        // The request count shows whether the mark's bundle was asked for: the team has to be
        // checked before any loading starts.
        const int before = assets->loader->requests("ui-minimap");
        for (auto* update : {&TeamDisplayChanger::UpdateCity, &TeamDisplayChanger::UpdateVillage,
                             &TeamDisplayChanger::UpdatePass, &TeamDisplayChanger::UpdateObject,
                             &TeamDisplayChanger::UpdateUnit}) {
            try {
                update(o, team);
                // Reached only when the update did not throw. It records the failure and lets the
                // remaining functions run.
                ADD_FAILURE() << "no error";
            } catch (const std::exception& e) {
                // The message has to name the bad number, for example "team 1000", so that the
                // faulty record can be traced.
                EXPECT_NE(std::string(e.what()).find("team " + std::to_string(team)), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(assets->loader->requests("ui-minimap"), before);
        // After five refused updates the body still has the white it was made with, so the check
        // comes before the tint as well.
        ExpectColor(MaterialOf(o->child(0)).GetColor("_TeamColor"), Color(1, 1, 1, 1));
    }
    auto city = std::make_shared<CityProperty>();
    city->team = 5;
    // The same error passes out through CreateBuilding, by which time a model may already hang
    // under the layer; the next check makes sure it was removed.
    EXPECT_THROW(ObjectModel::CreateBuilding(1, layer, city, 0), std::out_of_range);
    EXPECT_EQ(layer->childCount(), 0); // the half-built display is gone
}

TEST_F(BoardTest, UnitTintUsesAnOwnCopyAndSkipsWhatIsMissing) {
    SceneObject* unit = SceneObject::Create("unit");
    const auto shared = TeamMaterial(0.3f);
    Part(unit, "Model", shared);
    TeamDisplayChanger::UpdateUnit(unit, 3);
    const Color& c = EditorConfig::teamColors[3];
    // Unlike UpdateObject, the unit tint does not keep the material's alpha: 0.3 becomes 1. The
    // shared material keeps both its white and its 0.3.
    ExpectColor(MaterialOf(unit->child(0)).GetColor("_TeamColor"), Color(c.r, c.g, c.b, 1.0f));
    ExpectColor(shared->GetColor("_TeamColor"), Color(1, 1, 1, 0.3f));

    SceneObject* bare = SceneObject::Create("bare");
    // Two gaps are tolerated: a child without a renderer, and below it a renderer without a
    // material. In the second case no material may be made up, so the slot stays null.
    Part(bare, "NoRenderer", nullptr, false);
    EXPECT_NO_THROW(TeamDisplayChanger::UpdateUnit(bare, 1));
    SceneObject* noMaterial = SceneObject::Create("noMaterial");
    Part(noMaterial, "Model", nullptr);
    EXPECT_NO_THROW(TeamDisplayChanger::UpdateUnit(noMaterial, 1));
    EXPECT_FALSE(noMaterial->child(0)->GetComponent<engine::Renderer>()->sharedMaterial());
}

TEST_F(BoardTest, FogTintKeepsTheFogAlphaUnderFogAndClearsItInSight) {
    SceneObject* o = SceneObject::Create("o");
    const auto shared = TeamMaterial(1.0f, 0.3f);
    Part(o, "Body", shared);
    // The tint has to step over this child without a renderer and still get past it to the next
    // one.
    Part(o, "Bare", nullptr, false);
    auto plain = std::make_shared<engine::Material>(engine::Shader::Find("vkta/Unlit"));
    Part(o, "Plain", plain);

    TeamDisplayChanger::UnderFog(o);
    // Fog darkens the colour to 0.2 but keeps the alpha of 0.3 from the material.
    ExpectColor(MaterialOf(o->child(0)).GetColor("_FogColor"), Color(0.2f, 0.2f, 0.2f, 0.3f));
    ExpectColor(shared->GetColor("_FogColor"), Color(1, 1, 1, 0.3f)); // the renderer's own copy
    // A material whose shader has no fog colour must not gain one from the tint.
    EXPECT_FALSE(MaterialOf(o->child(2)).HasProperty("_FogColor"));
    TeamDisplayChanger::Insight(o);
    // Coming into sight sets plain white with alpha 1; the earlier 0.3 is not brought back.
    ExpectColor(MaterialOf(o->child(0)).GetColor("_FogColor"), Color(1, 1, 1, 1));
    EXPECT_NO_THROW(TeamDisplayChanger::UnderFog(nullptr));
    EXPECT_NO_THROW(TeamDisplayChanger::Insight(nullptr));
}

TEST_F(BoardTest, MissingAssetsFailTheCallNamingBundleAndAssetAndLeaveNothing) {
    struct Case {
        const char* bundle;
        const char* asset;
        int type;
    };
    // The three cases fail at different stages: loading the model, loading the base piece, and
    // loading the mark for the default team 0 once the building is already put together.
    const Case cases[] = {
        {"prefabs-townmodel", "TownModel", 1},
        {"battle-terrain", "Default_city_2_1", 2},
        {"ui-minimap", "Markgate0", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        // Removed assets are not put back, so each case uses a building type that needs none of
        // the assets taken away before it.
        assets->loader->Remove(c.bundle, c.asset);
        try {
            ObjectModel::CreateBuilding(c.type, layer, nullptr, 0);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const std::string what = e.what();
            // Both names are looked for in quotes, so a message that merely contains them inside a
            // longer name does not pass.
            EXPECT_NE(what.find(std::string("\"") + c.bundle + "\""), std::string::npos) << what;
            EXPECT_NE(what.find(std::string("\"") + c.asset + "\""), std::string::npos) << what;
        }
        EXPECT_EQ(layer->childCount(), 0);
    }
    // A model without "Building" is refused the same way.
    SceneObject* bad = SceneObject::Create("CommonModel");
    // This puts a model without children in place of the good one under the same bundle and name.
    // Stored destroys the tree it is given, so bad must not be used after this line.
    assets->loader->Add("prefabs-commonmodel", "CommonModel", boardtest::Stored(bad));
    // Type 5 is one of those built on CommonModel, so it meets the replaced model. The half-made
    // display must again be gone from the layer.
    EXPECT_THROW(ObjectModel::CreateBuilding(5, layer, nullptr, 0), std::runtime_error);
    EXPECT_EQ(layer->childCount(), 0);
}

} // namespace
