// A map tree made in code, stored as an object template and copied back: the cells' stored fields,
// their links, the records on them and the scenario lists survive.
#include <gtest/gtest.h>

#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "hexmap/CityProperty.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/HexmapTypes.h"
#include "support/TestSupport.h"

using namespace Ostrel;

namespace {

// Builds a two-cell map in code, turns its object tree into a template, makes a copy from that
// template and checks the copy from the map downwards: cells and links first, then the records on
// the cells, then the scenario lists. The fixture starts the engine before it registers the hexmap
// types, and both happen before a test builds or copies an object.
class MapTemplateTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        HexmapTypes::Register();
    }
};

TEST_F(MapTemplateTest, CellsRecordsAndScenarioSurviveATemplate) {
    auto* root = engine::SceneObject::Create("HexMap");
    auto* map = root->AddComponent<HexMap>();
    map->width = 2;
    map->length = 1;
    std::vector<HexGrid*> cells;
    for (int col = 0; col < 2; ++col) {
        auto* o = engine::SceneObject::Create("grid_" + std::to_string(col) + "_0");
        o->transform()->SetParent(root->transform());
        auto* g = o->AddComponent<HexGrid>();
        g->Init(HexCoord::FromOffsetCoord(col, 0), col, map);
        // The elevations come out as 1 and 2, so a check for 2 on the second cell cannot be met by
        // a zero value or by the first cell.
        g->m_Elevation = col + 1;
        g->fowState = FogState::Covered;
        cells.push_back(g);
    }
    // The link is set from one side here; the later check for a's E neighbour expects the call to
    // fill in the opposite side too.
    cells[1]->SetNeighbor(HexDir::W, cells[0]);
    auto unit = std::make_shared<UnitProperty>();
    unit->id = 7;
    auto trig = std::make_shared<AITrigger>();
    trig->Init(AIActionType::ChangeCommand);
    trig->armies->push_back(5);
    unit->aiCommandTriggers->push_back(trig);
    cells[0]->SetUnit(unit);
    auto city = std::make_shared<CityProperty>();
    city->id = 3;
    city->flourishing = 4;
    cells[1]->SetBuilding(city);

    auto group = std::make_shared<Condition>();
    group->type = 7;
    // A new condition has no member list, so a group needs one before the push_back below can
    // dereference it.
    group->conditions = NewList<std::shared_ptr<Condition>>();
    group->conditions->push_back(std::make_shared<Condition>());
    auto team = std::make_shared<VictoryOrDefeatTeamCondition>();
    team->type = VictoryOrDefeat::Defeat;
    team->conditions->push_back(group);
    map->teamConditionList->push_back(team);
    auto point = std::make_shared<MapPoint>();
    point->name = "gate";
    point->cells->push_back(std::make_shared<HexCoord>(1, 0));
    map->points->push_back(point);

    const auto tpl = engine::ObjectTemplate::FromObject(*root);
    auto* copy = engine::Instantiate(*tpl);
    ASSERT_TRUE(copy);
    auto* m = copy->GetComponent<HexMap>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->width, 2);
    // The cells are fetched by child index, so the copy has to keep both their number and the
    // order in which they were attached.
    ASSERT_EQ(copy->childCount(), 2);
    auto* a = copy->child(0)->GetComponent<HexGrid>();
    auto* b = copy->child(1)->GetComponent<HexGrid>();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(b->coord().Equals(HexCoord(1, 0)));
    EXPECT_EQ(b->m_Elevation, 2);
    EXPECT_EQ(b->fowState, FogState::Covered);
    EXPECT_EQ(b->map.get(), m); // links point into the copy
    EXPECT_EQ(b->GetNeighbor(HexDir::W), a);
    EXPECT_EQ(a->GetNeighbor(HexDir::E), b);
    ASSERT_TRUE(a->unit);
    EXPECT_EQ(a->unit->id, 7);
    ASSERT_EQ(a->unit->aiCommandTriggers->size(), 1u);
    EXPECT_EQ(*(*a->unit->aiCommandTriggers)[0]->armies, std::vector<int32_t>{5});
    // The field holds a base pointer, so the cast shows whether a real city record was rebuilt.
    auto c = std::dynamic_pointer_cast<CityProperty>(b->buildProperty);
    ASSERT_TRUE(c); // the record keeps its kind
    EXPECT_EQ(c->flourishing, 4);
    ASSERT_EQ(m->teamConditionList->size(), 1u);
    const auto& t = (*m->teamConditionList)[0];
    EXPECT_EQ(t->type, VictoryOrDefeat::Defeat);
    ASSERT_EQ((*t->conditions)[0]->conditions->size(), 1u);
    EXPECT_FALSE((*(*t->conditions)[0]->conditions)[0]->conditions); // none stays none
    ASSERT_EQ(m->points->size(), 1u);
    EXPECT_TRUE((*(*m->points)[0]->cells)[0]->Equals(HexCoord(1, 0)));
}

} // namespace
