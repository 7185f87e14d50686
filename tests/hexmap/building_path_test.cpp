// The building model table: every row at the plain theme and at theme 3.
#include <gtest/gtest.h>

#include <memory>

#include "hexmap/HexConfig.h"
#include "hexmap/VillageProperty.h"

namespace {

using Ostrel::HexConfig;

// Checks the model name and base name that GetBuildingPath returns for a building type, a property
// and a theme. The property matters for type 2: modelType 1 selects the second village base, while
// modelType 2 or a null property selects the first.
TEST(BuildingPathTest, EveryRowAtThemesZeroAndThree) {
    auto second = std::make_shared<Ostrel::VillageProperty>();
    second->modelType = 1;
    auto first = std::make_shared<Ostrel::VillageProperty>();
    first->modelType = 2;
    struct Case {
        int type;
        const Ostrel::ObjectProperty* property;
        const char* model;
        const char* base0;
        const char* base3;
    };
    // Types with no row of their own (0, 9 and -7) take the town row of type 1, whatever the
    // property. Type 8 has a single base, so both themes expect Mine_1.
    const Case cases[] = {
        {1, nullptr, "TownModel", "Default_city_1_1", "Default_city_1_2"},
        {0, nullptr, "TownModel", "Default_city_1_1", "Default_city_1_2"},
        {9, nullptr, "TownModel", "Default_city_1_1", "Default_city_1_2"},
        {-7, second.get(), "TownModel", "Default_city_1_1", "Default_city_1_2"},
        {2, nullptr, "VillageModel", "Default_city_2_1", "Default_city_2_3"},
        {2, first.get(), "VillageModel", "Default_city_2_1", "Default_city_2_3"},
        {2, second.get(), "VillageModel", "Default_city_2_2", "Default_city_2_4"},
        {3, nullptr, "BridgeModel", "Default_woodbirdge_1_1", "Default_woodbirdge_1_3"},
        {4, nullptr, "PassModel", "Default_city_3_1", "Default_city_3_2"},
        {5, nullptr, "CommonModel", "Bartizan_1", "Bartizan_2"},
        {6, nullptr, "CommonModel", "Resist_1", "Resist_2"},
        {7, nullptr, "CommonModel", "Food_1", "Food_2"},
        {8, second.get(), "CommonModel", "Mine_1", "Mine_1"},
    };
    // For type 2 with modelType 1, theme 0 gives Default_city_2_2, theme 3 gives Default_city_2_4
    // and theme 2 goes back to Default_city_2_2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(HexConfig::GetBuildingPath(c.type, c.property, 0), (std::vector<std::string>{c.model, c.base0}));
        EXPECT_EQ(HexConfig::GetBuildingPath(c.type, c.property, 3), (std::vector<std::string>{c.model, c.base3}));
        // Only theme 3 has the second set.
        EXPECT_EQ(HexConfig::GetBuildingPath(c.type, c.property, 2)[1], c.base0);
    }
}

} // namespace
