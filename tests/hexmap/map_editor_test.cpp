// The authoring vocabulary, the editor's cell colours, the editor component and the marker.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/serial/ComponentTypes.h"
#include "hexmap/BattleField.h"
#include "hexmap/DefeatConditionType.h"
#include "hexmap/EditorCellState.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/HexMapEditor.h"
#include "hexmap/VictoryConditionType.h"
#include "map_fixture.h"
#include "support/TestSupport.h"

namespace {

using Ostrel::HexMapEditor;

// Each picker's table is as long as the kinds it labels, and its ends are the right labels.
TEST(EditorConfigTest, TablesLabelEveryKindInIndexOrder) {
    // `labels` refers to the table itself and `size` is stated apart from it, so a label added or
    // dropped without its kind shows up as a mismatch.
    struct Case {
        const char* table;
        const EditorConfig::Labels& labels;
        size_t size;
        const char* first;
        const char* last;
    };
    // A label's index is the value it stands for, so a table that ends with the last kind has that
    // value + 1 entries, as with PosReachBuilding. The defeat table has one label beyond OrGroup,
    // hence + 2. `positions` counts from 1 in its text but from 0 in its index.
    const Case cases[] = {
        {"themes", EditorConfig::themes, 1, "Default", "Default"},
        {"conditionTemplates", EditorConfig::conditionTemplates, 5, "攻城战", "战场"},
        {"buildingTypes", EditorConfig::buildingTypes, 3, "City", "Pass"},
        {"positions", EditorConfig::positions, 10, "1", "10"},
        {"fogStates", EditorConfig::fogStates, 3, "Explored", "Insight"},
        {"recruitmentTypes", EditorConfig::recruitmentTypes, 3, "无", "正常"},
        {"recruitmentPriorities", EditorConfig::recruitmentPriorities, 5, "平衡", "弓"},
        {"victoryConditions", EditorConfig::victoryConditions, VictoryConditionType::PosReachBuilding + 1,
         "攻占城池", "阵容位置抵达建筑物"},
        {"defeatConditions", EditorConfig::defeatConditions, DefeatConditionType::OrGroup + 2, "部队被歼灭",
         "联盟被全歼"},
        {"tiles", EditorConfig::tiles, 7, "Grass", "Shoal"},
        {"aiConditions", EditorConfig::aiConditions, 6, "总是", "回合"},
        {"aiCommands", EditorConfig::aiCommands, 7, "急行", "智能急行"},
        {"moveTypes", EditorConfig::moveTypes, 4, "部队", "阵容位置"},
        {"attackTypes", EditorConfig::attackTypes, 3, "只移动", "一路杀过去"},
        {"teams", EditorConfig::teams, 5, "中立", "队伍 4"},
        {"triggerConditions", EditorConfig::triggerConditions, 4, "Round", "ReachTeam"},
        {"triggerActions", EditorConfig::triggerActions, 2, "Reinforce", "ReinforcePoint"},
        {"victoryOrDefeat", EditorConfig::victoryOrDefeat, 2, "胜利条件", "失败条件"},
        {"directions", EditorConfig::directions, 6, "E", "SE"},
        {"directions2", EditorConfig::directions2, 6, "NE", "NW"},
        {"brigeDirections", EditorConfig::brigeDirections, 3, "NE-SW", "W-E"},
        {"brushSizes", EditorConfig::brushSizes, 3, "1", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Fatal, so that front() and back() are not called on an empty table.
        ASSERT_EQ(c.labels.size(), c.size);
        EXPECT_EQ(c.labels.front(), c.first);
        EXPECT_EQ(c.labels.back(), c.last);
    }
    // Looking labels up by enum value also covers the middle of a table, where a shifted entry
    // would leave the size and both ends intact.
    EXPECT_EQ(EditorConfig::victoryConditions[VictoryConditionType::AndGroup], "与");
    EXPECT_EQ(EditorConfig::defeatConditions[DefeatConditionType::OverRound], "超过回合数");
}

TEST(EditorConfigTest, ConstantsAndColours) {
    EXPECT_EQ(EditorConfig::paddingWidth, 5);
    EXPECT_EQ(EditorConfig::paddingHeight, 5);
    EXPECT_EQ(EditorConfig::cameraPaddingWidth, 6.0f);
    EXPECT_EQ(EditorConfig::cameraPaddingBottomHeight, 12.5f);
    EXPECT_EQ(EditorConfig::cameraPaddingTopHeight, 12.5f);
    EXPECT_EQ(EditorConfig::varianceDepth, 4);
    EXPECT_EQ(EditorConfig::colors[3], engine::Color(0, 0, 0, 1));
    ASSERT_EQ(EditorConfig::teamColors.size(), 5u);
    EXPECT_EQ(EditorConfig::teamColors[0], engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(EditorConfig::teamColors[2], engine::Color(0.788f, 0.235f, 0.235f, 1.0f));
    for (const engine::Color& c : EditorConfig::teamColors) {
        EXPECT_EQ(c.a, 1.0f);
    }
    EXPECT_EQ(EditorCellState::Hover, engine::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f));
    EXPECT_FLOAT_EQ(EditorCellState::NewPos.a, 0.2f);
    EXPECT_FLOAT_EQ(EditorCellState::Edge.b, 0.5f);
}

TEST(HexMapEditorTest, PositionDirPointsWhereTheDirectionLabelsSay) {
    const float r = 8.660254f;
    // A diagonal has x and z parts of equal size, r * sqrt(0.5) or about 6.124, so its length is r
    // again, as for the straight directions. The diagonals therefore lie at 45 degrees.
    const float d = r * std::sqrt(0.5f);
    struct Case {
        int dir;
        engine::Vec3 want;
    };
    // Directions 0 to 5 run anticlockwise from +x when +z points up the page. 7 and -1 lie outside
    // that range and fall back to direction 0.
    const Case cases[] = {
        {0, {r, 0, 0}},   {1, {d, 0, d}},   {2, {-d, 0, d}}, {3, {-r, 0, 0}},
        {4, {-d, 0, -d}}, {5, {d, 0, -d}}, {7, {r, 0, 0}},  {-1, {r, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const engine::Vec3 v = HexMapEditor::PositionDir(c.dir);
        EXPECT_NEAR(v.x, c.want.x, 1e-5f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_NEAR(v.z, c.want.z, 1e-5f);
    }
}

TEST(HexMapEditorTest, ArrowHeadStrokesTurnBackFromTheTip) {
    const engine::Vec3 pos(1, 0, 2);
    // The first stroke is the shaft, from `pos` to `pos` plus the direction: (1, 0, 2) + (0, 0, 4)
    // = (1, 0, 6). The two head strokes start at that tip; 0.5 is their length and 30 their angle
    // to the shaft in degrees.
    const auto strokes = HexMapEditor::ArrowStrokes(pos, engine::Vec3(0, 0, 4), 0.5f, 30.0f);
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].start, pos);
    EXPECT_EQ(strokes[0].end, engine::Vec3(1, 0, 6));
    // Looking along +z the head strokes point back and 30 degrees to either side.
    const float s = 0.5f * std::sin(30.0f * 3.14159265f / 180.0f);
    const float c = 0.5f * std::cos(30.0f * 3.14159265f / 180.0f);
    // Subtracting the start leaves the stroke's own direction, so these checks do not depend on
    // where the arrow stands. With length 0.5 and 30 degrees, s is 0.25 and c about 0.433.
    const engine::Vec3 right = strokes[1].end - strokes[1].start;
    const engine::Vec3 left = strokes[2].end - strokes[2].start;
    EXPECT_EQ(strokes[1].start, engine::Vec3(1, 0, 6));
    EXPECT_NEAR(right.x, -s, 1e-5f);
    EXPECT_NEAR(right.z, -c, 1e-5f);
    EXPECT_NEAR(left.x, s, 1e-5f);
    EXPECT_NEAR(left.z, -c, 1e-5f);
    EXPECT_NEAR(right.y, 0.0f, 1e-6f);
    // There is no result to compare; the call just has to get through outside a scene test.
    HexMapEditor::DrawArrow(pos, engine::Vec3(0, 0, 4), engine::Color(1, 0, 0, 1));
}

// These tests create scene objects and components, so they run on the engine fixture, which the
// plain tests above do without.
class HexMapEditorSceneTest : public vtest::EngineTest {};

TEST_F(HexMapEditorSceneTest, CreationFindsTheMapAndMakesEmptyPreviews) {
    maptest::Assets assets;
    assets.AddMap(maptest::MapSpec{});
    engine::Transform* parent = engine::SceneObject::Create("Battle")->transform();
    // The callbacks may be null. No frame is stepped before the editor is made, so the map
    // component has to be in place by the time this call returns.
    Ostrel::HexMap::LoadMapAsync("Demo", parent, nullptr, nullptr, nullptr);

    auto* editor = engine::SceneObject::Create("Editor")->AddComponent<HexMapEditor>();
    ASSERT_TRUE(editor->map);
    EXPECT_EQ(editor->map.get(), parent->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>());
    ASSERT_TRUE(editor->labelBg);
    EXPECT_EQ(editor->labelBg->width(), 30);
    EXPECT_EQ(editor->labelBg->height(), 16);
    // (29, 15) is the last pixel of the 30 by 16 texture, which shows that the fill reaches the
    // far corner.
    EXPECT_EQ(editor->labelBg->GetPixel(29, 15), engine::Color(0, 0, 0, 0.6f));
    ASSERT_TRUE(editor->previewPos && editor->previewZone && editor->previewPoint && editor->teamCondition);
    EXPECT_TRUE(editor->previewZone->cells->empty());
    EXPECT_TRUE(editor->colorPoints.empty());
    editor->UpdateTileIcon();

    auto* alone = engine::SceneObject::Create("Marker")->AddComponent<Ostrel::BattleField>();
    EXPECT_EQ(alone->typeName(), "Ostrel.BattleField");
    ASSERT_TRUE(engine::ComponentTypes::Find("Ostrel.HexMapEditor"));
    ASSERT_TRUE(engine::ComponentTypes::Find("Ostrel.BattleField"));
}

TEST_F(HexMapEditorSceneTest, WithoutAMapTheEditorStillSetsItselfUp) {
    auto* editor = engine::SceneObject::Create("Editor")->AddComponent<HexMapEditor>();
    // A missing map leaves `map` null and does not stop the rest of the setup: the label
    // background is still made.
    EXPECT_FALSE(editor->map);
    ASSERT_TRUE(editor->labelBg);
    // Has to return normally while `map` is null.
    editor->UpdateTileIcon();
}

} // namespace
