// "Demo" built by the map tool, packed and loaded while playing: every building cell holds its
// display with the team tint and the minimap mark of its record.
#include <chrono>
#include <sstream>
#include <thread>

#include "MapBuilder.h"
#include "MapDescription.h"
#include "PackedBundles.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Renderer.h"
#include "hexmap/BuildingProperty.h"
#include "hexmap/CityProperty.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/ObjectModel.h"
#include "hexmap/PassProperty.h"
#include "hexmap/VillageProperty.h"
#include "mapgen_fixture.h"

namespace {

using namespace mgtest;

// Takes one map through the whole chain: description to built sources, sources to packed bundles,
// and bundles to a live HexMap loaded asynchronously while the engine steps. It then walks the
// grid and compares each cell's building record with the display object standing on it: position,
// property, team colour and mark texture. The helpers read the material of a display part and the
// team of a record. The bundles must be packed and opened before the load begins, and the map may
// be examined once the completion callback has reported success.
engine::Material& MaterialOf(engine::SceneObject* o) {
    return *o->GetComponent<engine::Renderer>()->sharedMaterial();
}

// The team is declared separately in the three derived types, so each is tried in turn. Other
// kinds give -1, which callers must filter out before using the result as an index.
int TeamOf(const Ostrel::BuildingProperty& b) {
    if (auto* c = dynamic_cast<const Ostrel::CityProperty*>(&b)) {
        return c->team;
    }
    if (auto* v = dynamic_cast<const Ostrel::VillageProperty*>(&b)) {
        return v->team;
    }
    if (auto* p = dynamic_cast<const Ostrel::PassProperty*>(&b)) {
        return p->team;
    }
    return -1;
}

TEST_F(MapgenTest, DemoCarriesItsBuildingDisplaysWithTintsAndMarks) {
    const std::string packedKit = PackedKit(temp().file("k"));
    const auto demo = mapgen::ReadDescriptionFile(std::string(VKTA_MAPS_DIR) + "/Demo.json");
    std::ostringstream err;
    // Zero means success; the text collected in err explains a failed build.
    ASSERT_EQ(mapgen::BuildMap(demo, temp().file("k/src"), packedKit, err), 0) << err.str();
    Pack(temp().file("k/src"), temp().file("all"));
    mapgen::PackedBundles bundles(temp().file("all"));
    engine::Transform* parent = engine::SceneObject::Create("Battle")->transform();
    bool complete = false;
    Ostrel::HexMap::LoadMapAsync("Demo", parent, [&](bool ok) { complete = ok; }, nullptr, nullptr);
    // A load that reports false leaves complete unset, just like one that never ends, so both run
    // into this limit and fail at the ASSERT below.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!complete && std::chrono::steady_clock::now() < end) {
        // Stepping the engine lets the load progress on this thread, and the short sleep keeps the
        // loop from spinning at full speed.
        Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(complete);
    auto* map = parent->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>();
    ASSERT_TRUE(map);

    // Keyed by object name, so two displays with the same name would share one entry.
    std::map<std::string, std::string> marks; // display object -> mark texture
    int buildings = 0;
    for (const auto& ref : map->grids) {
        Ostrel::HexGrid* g = ref.get();
        // The rule holds both ways: a cell without a record must have no display, and one with a
        // record must have one.
        if (!g->buildProperty) {
            EXPECT_FALSE(g->buildingModel);
            continue;
        }
        ++buildings;
        SCOPED_TRACE(g->m_Coord.ToString());
        Ostrel::ObjectModel* om = g->buildingModel.get();
        ASSERT_TRUE(om && om->go);
        EXPECT_EQ(om->grid.get(), g);
        EXPECT_EQ(om->sceneObject()->parentObject(), map->hexObjectLayer->sceneObject());
        const engine::Vec3 at = map->PositionAtGrid(static_cast<int>(g->m_Coord.OffsetCoord().x),
                                                    static_cast<int>(g->m_Coord.OffsetCoord().y));
        EXPECT_EQ(om->transform()->position(), at);
        // Two equal records, stored apart.
        ASSERT_TRUE(om->property());
        // The display carries its own copy of the record, equal in id but a different object.
        EXPECT_NE(om->property().get(), g->buildProperty.get());
        EXPECT_EQ(om->property()->id, g->buildProperty->id);
        const int team = TeamOf(*g->buildProperty);
        // Must come before the cast below, where -1 would turn into a huge index.
        if (team < 0) {
            continue; // the bridge shows no team
        }
        const engine::Color want = EditorConfig::teamColors[static_cast<size_t>(team)];
        // Child 0 of the display carries the team tint and child 1 the minimap mark.
        const engine::Color tint = MaterialOf(om->go->child(0)).GetColor("_TeamColor");
        EXPECT_NEAR(tint.r, want.r, 1e-5f);
        EXPECT_NEAR(tint.g, want.g, 1e-5f);
        EXPECT_NEAR(tint.b, want.b, 1e-5f);
        const auto mark = MaterialOf(om->go->child(1)).mainTexture();
        ASSERT_TRUE(mark);
        marks[om->go->name()] = mark->name();
    }
    // Four buildings but three marks: the bridge is counted above and then skipped for having no
    // team.
    EXPECT_EQ(buildings, 4);
    EXPECT_EQ(marks, (std::map<std::string, std::string>{{"Default_city_1_1(Clone)", "Markcity1"},
                                                         {"Default_city_2_1(Clone)", "Markstronghold2"},
                                                         {"Default_city_3_1(Clone)", "Markgate0"}}));
    // Destroys the parent, and the loaded map beneath it, while the bundles are still open.
    engine::Engine::DestroyImmediate(parent->sceneObject());
}

} // namespace
