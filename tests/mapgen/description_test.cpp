// Map descriptions: sizes, the grid fields, the scenario text, and the tool's exit codes.
#include "MapDescription.h"
#include "mapgen_fixture.h"

namespace {

using mapgen::DescriptionError;
using nlohmann::json;

// Only the 4 x 4 case gets real rows; other sizes carry empty arrays. The reader must therefore
// judge the size before it counts rows, or a size test would end in a row error instead.
json Minimal(json width = 4, json length = 4) {
    json j = {{"name", "Tiny"}, {"width", width}, {"length", length}, {"defaultTile", "G"},
              {"defaultFowState", "UnExplored"}, {"theme", 0}, {"conditionTemplate", 0}};
    // The type checks come first because reading a text such as "12" as an integer would throw
    // inside this helper, before the reader under test is reached.
    if (width.is_number_integer() && length.is_number_integer() && width.get<int64_t>() == 4 &&
        length.get<int64_t>() == 4) {
        j["tiles"] = {"OGGG", "GGGG", "GGGG", "GGGM"};
        j["elevation"] = {"2...", "....", "....", "...1"};
    } else {
        j["tiles"] = json::array();
        j["elevation"] = json::array();
    }
    return j;
}

TEST(MapDescriptionTest, RowsAreGivenNorthFirstAndStoredSouthFirst) {
    const mapgen::MapDescription d = mapgen::ReadDescription(Minimal());
    EXPECT_EQ(d.name, "Tiny");
    EXPECT_EQ(d.defaultFowState, 1);
    // The arguments are column and row, with row 0 in the south. Of four rows the first text
    // becomes row 3, so its leading O is read at (0, 3), and the closing M of the last text at (3,
    // 0).
    EXPECT_EQ(d.TileAt(0, 3), 4); // the first text is the northern row
    EXPECT_EQ(d.ElevationAt(0, 3), 2);
    EXPECT_EQ(d.TileAt(3, 0), 5);
    EXPECT_EQ(d.ElevationAt(3, 0), 1);
    EXPECT_EQ(d.TileAt(1, 1), 0);
    EXPECT_EQ(d.ElevationAt(1, 1), 0);
    EXPECT_TRUE(d.scenario.empty());

    json j = Minimal();
    j["scenario"] = {"<Scenario>", "</Scenario>"};
    // Each line of the scenario gets its own newline, the last one included.
    EXPECT_EQ(mapgen::ReadDescription(j).scenario, "<Scenario>\n</Scenario>\n");
}

TEST(MapDescriptionTest, SizesThatAreNotPositiveMultiplesOfFourAreSizeErrors) {
    // Being a multiple of four is not enough: -4 and 1028 both are, yet they must be refused with
    // the same message. The others cover zero, wrong remainders, a text, a fraction and the
    // largest signed 64-bit value, which must not wrap into an accepted size.
    for (const json& side : {json(0), json(-4), json(6), json(13), json(1028), json("12"), json(4.5),
                             json(9223372036854775807LL)}) {
        SCOPED_TRACE(side.dump());
        for (const bool asWidth : {true, false}) {
            try {
                mapgen::ReadDescription(asWidth ? Minimal(side, 4) : Minimal(4, side));
                // Reached only when nothing was thrown; without it an accepted bad size would pass
                // silently.
                ADD_FAILURE() << "accepted";
            } catch (const DescriptionError& e) {
                EXPECT_TRUE(e.sizeError);
                EXPECT_STREQ(e.what(), "width and length must be multiples of 4");
            }
        }
    }
}

TEST(MapDescriptionTest, MalformedFieldsAreNamed) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* fragment;
    };
    const Case cases[] = {
        {"unknown letter", [](json& j) { j["tiles"][1] = "GGXG"; }, "unknown tile letter 'X'"},
        {"short row", [](json& j) { j["tiles"][1] = "GGG"; }, "row 1 of \"tiles\""},
        {"missing row", [](json& j) { j["elevation"].erase(0); }, "\"elevation\" must hold one text per row"},
        {"bad elevation", [](json& j) { j["elevation"][0] = "..-."; }, "unknown elevation '-'"},
        {"unknown fog", [](json& j) { j["defaultFowState"] = "Covered"; }, "\"defaultFowState\""},
        {"theme out of range", [](json& j) { j["theme"] = 1; }, "\"theme\" is out of range"},
        {"huge template", [](json& j) { j["conditionTemplate"] = 1e30; }, "\"conditionTemplate\" must be an integer"},
        {"path name", [](json& j) { j["name"] = "../x"; }, "plain name"},
        {"no tiles", [](json& j) { j.erase("tiles"); }, "no \"tiles\""},
        {"scenario number", [](json& j) { j["scenario"] = 3; }, "\"scenario\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh valid description, so the single change made to it is the
        // only possible cause of the error.
        json j = Minimal();
        c.change(j);
        try {
            mapgen::ReadDescription(j);
            ADD_FAILURE() << "accepted";
        } catch (const DescriptionError& e) {
            // The flag separates these errors from bad sizes, which the tool reports with an exit
            // code of their own.
            EXPECT_FALSE(e.sizeError);
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(MapDescriptionTest, TheToolRefusesABadSizeWithExitCodeTwo) {
    vtest::TempDir dir;
    json j = Minimal(6, 4);
    vtest::WriteFile(dir.file("Bad.json"), j.dump());
    const std::string log = dir.file("out.log");
    // The bundles folder named here was never created, so exit code 2 also shows that the size is
    // refused before missing bundles can cause a different failure.
    EXPECT_EQ(mgtest::Run(std::string(VKTA_MAPGEN_EXE) + " build " + dir.file("Bad.json") + " " + dir.file("out") +
                              " --bundles " + dir.file("none"),
                          log),
              2);
    EXPECT_NE(vtest::ReadFile(log).find("width and length must be multiples of 4"), std::string::npos);
    // A refused description must leave no output folder behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    // Any other failure is exit code 1.
    EXPECT_EQ(mgtest::Run(std::string(VKTA_MAPGEN_EXE) + " build " + dir.file("Missing.json") + " " +
                              dir.file("out") + " --bundles " + dir.file("none"),
                          log),
              1);
}

} // namespace
