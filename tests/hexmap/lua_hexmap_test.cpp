// The hex map as the scripts see it: coordinates, a cell's own coordinate, the scenario lists and
// their XML form, and a map loaded from a script.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/web_server.h" // the web tests' loopback server
#include "hexmap/HexConfig.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/lua_hexmap.h"
#include "hexmap/map_fixture.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "lua/Registry.h"

namespace {

using namespace Ostrel;

// Engine and hex map bindings go into one registry, so a script can pass engine objects to hex map
// functions. Tests run script text, read results back as text and take an error's message from
// ErrorOf. `parent` links LoadFromScript, CppMap and TearDown, and is null until a map is loaded.
class LuaHexmapTest : public ltest::ScriptedTest {
protected:
    void Prepare() override { assets = std::make_unique<maptest::Assets>(); }
    void Register(lua::Registry& registry) override {
        lua::RegisterEngine(registry);
        RegisterHexmap(registry);
    }
    // The order matters. The script's globals are dropped and collected while the objects they
    // refer to still exist; then the parent is destroyed, the script state closed and the assets
    // released. HexConfig's statics outlive a test, and one test sets offsetX to 0 from a script,
    // so without the reset later tests would compute world positions from that value.
    void TearDown() override {
        Run("parent = nil; map = nil; collectgarbage()");
        if (parent) {
            engine::Engine::DestroyImmediate(parent);
        }
        lua.reset();
        assets.reset();
        HexConfig::ResetStatics();
        ltest::ScriptedTest::TearDown();
    }

    // Loads the 4 x 4 map from the script into the globals `parent`, `map` and `events`.
    void LoadFromScript() {
        assets->AddMap({});
        parent = engine::SceneObject::Create("Battle");
        Run("function SetParent(p) parent = p end");
        (*lua)->CallFunction("SetParent", {lua::Arg(parent->transform())});
        // `events` is a global because the callbacks go on appending to it in later frames, after
        // this chunk has returned. A test that needs `map` takes it from the parent's first child.
        Run(R"(
            events = {}
            Ostrel.HexMap.LoadMapAsync("Demo", parent,
                function(ok) events[#events + 1] = "complete " .. tostring(ok) end,
                function(perc, desc) events[#events + 1] = tostring(perc) end,
                function(ok) events[#events + 1] = "ok " .. tostring(ok) end)
            return #events
        )");
    }
    // Gives null before a load has attached anything to `parent`, so callers assert on the result
    // first. The map's object is expected to be the first child.
    HexMap* CppMap() {
        if (!parent || parent->transform()->childCount() == 0) {
            return nullptr;
        }
        return parent->transform()->GetChild(0)->sceneObject()->GetComponent<HexMap>();
    }

    std::unique_ptr<maptest::Assets> assets;
    engine::SceneObject* parent = nullptr;
};

// The hash rows fit 17 * 23^3 = 206839 for (0, 0), with weights 529, 23 and 1 for x, y and z. The
// middle value is -x - z, so one step in x also takes one from y and adds 529 - 23 = 506, while
// one step in z adds 1 - 23 = -22.
TEST_F(LuaHexmapTest, CoordinatesNeighboursHashAndText) {
    // A direction outside the six (6 and -1 here) leaves the coordinate as it is instead of
    // raising an error. Offset (0, 2) becomes x = 0 - 2 / 2 = -1. The way back for z = -1 is 0 +
    // (-1) / 2 and must give column 0, so the halving rounds towards zero; rounding down would
    // give -1.
    Expect({
        {"return Ostrel.HexCoord(2, 3):ToString()", "(2, -5, 3)"},
        {"return Ostrel.HexCoord(-1, 2):ToString()", "(-1, -1, 2)"},
        {"return Ostrel.HexCoord(2, 3):ToStringBr()", "2\n-5\n3"},
        {"return tostring(Ostrel.HexCoord(0, 0):GetHashCode())", "206839"},
        {"return tostring(Ostrel.HexCoord(1, 0):GetHashCode() - Ostrel.HexCoord(0, 0):GetHashCode())", "506"},
        {"return tostring(Ostrel.HexCoord(0, 1):GetHashCode() - Ostrel.HexCoord(0, 0):GetHashCode())", "-22"},
        {"return Ostrel.HexCoord(2, 3):GetCoord(Ostrel.HexDir.NE):ToString()", "(2, -6, 4)"},
        {"return Ostrel.HexCoord(2, 3):GetCoord(Ostrel.HexDir.E):ToString()", "(3, -6, 3)"},
        {"return Ostrel.HexCoord(2, 3):GetCoord(Ostrel.HexDir.SW):ToString()", "(2, -4, 2)"},
        {"return Ostrel.HexCoord(2, 3):GetCoord(6):ToString()", "(2, -5, 3)"},
        {"return Ostrel.HexCoord(2, 3):GetCoord(-1):ToString()", "(2, -5, 3)"},
        {"return Ostrel.HexCoord.FromOffsetCoord(0, 2):ToString()", "(-1, -1, 2)"},
        {"return tostring(Ostrel.HexCoord(2, 3):Equals(Ostrel.HexCoord(2, 3)))", "true"},
        {"return tostring(Ostrel.HexCoord(2, 3):Equals(Ostrel.HexCoord(3, 2)))", "false"},
        {"return tostring(Ostrel.HexCoord.Equals(Ostrel.HexCoord(1, 1), Ostrel.HexCoord(1, 1)))", "true"},
        // No equality operator: two objects with the same value are different objects.
        {"return tostring(Ostrel.HexCoord(1, 1) == Ostrel.HexCoord(1, 1))", "false"},
        {"return tostring(Ostrel.HexCoord.FromOffsetCoord(10, 0):IsExist(10, 99))", "true"},
        {"return tostring(Ostrel.HexCoord.FromOffsetCoord(0, 10):IsExist(10, 99))", "false"},
        {"local c = Ostrel.HexCoord(4, -2); local w = c.WorldCoord "
         "return Ostrel.HexCoord.FromWorldPosition(w):ToString()",
         "(4, -2, -2)"},
        {"local o = Ostrel.HexCoord(0, -1).OffsetCoord return tostring(o.x) .. ',' .. tostring(o.y)", "0,-1"},
        // Writes change the object; an operation's result is a new object.
        {"local c = Ostrel.HexCoord(2, 3); c.x = 5; return c:ToString()", "(5, -8, 3)"},
        {"local c = Ostrel.HexCoord(2, 3); local n = c:GetCoord(Ostrel.HexDir.E); n.z = 9; return "
         "c:ToString()",
         "(2, -5, 3)"},
    });
    EXPECT_NE(ErrorOf("Ostrel.HexCoord(1, 1):Equals(nil)"), "");
    // y is derived from x and z, so a script cannot write it; setting it freely would break x + y
    // + z = 0.
    EXPECT_NE(ErrorOf("Ostrel.HexCoord(1, 1).y = 3"), "");
}

TEST_F(LuaHexmapTest, HexConfigStaticsAreWritableAndReadByLaterConversions) {
    // The rows run in order in one script state, and the write in the second one stays in force up
    // to the C++ check below. 17.3205 is the world x of coordinate (0, 0), hence the offset
    // itself.
    Expect({
        {"return string.format('%.4f', Ostrel.HexCoord(0, 0).WorldCoord.x)", "17.3205"},
        {"Ostrel.HexConfig.offsetX = 0; return string.format('%.4f', Ostrel.HexCoord(0, 0).WorldCoord.x)",
         "0.0000"},
        {"return tostring(Ostrel.HexConfig.GetCorner(3).z)", "-10"},
        {"return tostring(#Ostrel.HexConfig.corners)", "7"},
        {"return string.format('%.3f', Ostrel.HexConfig.teamColors[1].r)", "0.831"},
    });
    EXPECT_FLOAT_EQ(HexConfig::offsetX(), 0.0f);
    EXPECT_NE(ErrorOf("Ostrel.HexConfig.GetSecondHighLandCorner(6)"), "");
}

TEST_F(LuaHexmapTest, WritingACellsCoordinateChangesTheCellButNotACoordinateDictionary) {
    LoadFromScript();
    HexMap* map = CppMap();
    ASSERT_TRUE(map);
    HexGrid* cell = map->GetGrid(1, 2);
    ASSERT_TRUE(cell);

    // A dictionary keyed by coordinates holds copies of its keys.
    std::unordered_map<HexCoord, int> byCoord;
    // The key is inserted while the cell still reads (1, 2); the checks below depend on that
    // order.
    byCoord[cell->coord()] = 12;

    // `held` refers to the cell's own coordinate, not to a copy, so a write through it changes
    // what C++ and a fresh GetGrid see. y follows by itself: x = 7 and z = 2 give -9.
    Run(R"(
        map = parent:GetChild(0):GetComponent(Ostrel.HexMap)
        held = map:GetGrid(1, 2).coord
        held.x = 7
    )");
    EXPECT_EQ(cell->coord().x(), 7);
    EXPECT_EQ(cell->coord().z(), 2);
    EXPECT_EQ(Eval("return map:GetGrid(1, 2).coord:ToString()"), "(7, -9, 2)");
    Run("held.z = 3");
    EXPECT_EQ(cell->coord().z(), 3);

    ASSERT_EQ(byCoord.size(), 1u);
    EXPECT_EQ(byCoord.count(HexCoord(1, 2)), 1u);
    // The cell now reads (7, 3), which was never inserted. The stored key did not change with it,
    // so it still matches the hash it was filed under and is found as (1, 2).
    EXPECT_EQ(byCoord.count(cell->coord()), 0u);
    EXPECT_EQ(byCoord.begin()->first.x(), 1);

    // The script's handle outlives the cell without reaching freed memory.
    engine::Engine::DestroyImmediate(parent);
    // Cleared so that TearDown does not destroy the same object a second time.
    parent = nullptr;
    // `held` keeps the coordinate's storage alive by itself, so the write and the read still work
    // once the cell is gone.
    EXPECT_EQ(Eval("held.x = 8; return tostring(held.x)"), "8");
}

// The load is split between the call and later frames. "ok" and 15 arrive before LoadMapAsync
// returns, the first step adds 35, and two more add 95 and the completion, so a caller has to step
// the engine before relying on a finished map.
TEST_F(LuaHexmapTest, ScriptLoadsAMapWithProgressBeforeReturnAndCompletionLater) {
    LoadFromScript();
    EXPECT_EQ(Eval("return table.concat(events, '|')"), "ok true|15");
    Step();
    EXPECT_EQ(Eval("return table.concat(events, '|')"), "ok true|15|35");
    Steps(2);
    EXPECT_EQ(Eval("return table.concat(events, '|')"), "ok true|15|35|95|complete true");
    ASSERT_TRUE(CppMap());
    const auto map = [this] { return CppMap(); };

    Run("map = parent:GetChild(0):GetComponent(Ostrel.HexMap)");
    // GetGrid takes x and z, a HexCoord or a world position, and gives nil outside the map. 404
    // packs both sizes into one number: 4 * 100 + 4. SetGridColor(9, 9) finds no cell and returns
    // without an error.
    Expect({
        {"return map.mapName", "Demo"},
        {"return tostring(map.width * 100 + map.length)", "404"},
        {"return tostring(#map.grids)", "16"},
        {"return tostring(map:GetGrid(4, 0))", "nil"},
        {"return tostring(map:GetGrid(-1, 0))", "nil"},
        {"return tostring(map:GetGrid(0, 4))", "nil"},
        {"return tostring(map:GetGrid(Ostrel.HexCoord(9, 9)))", "nil"},
        {"return map:GetGrid(Ostrel.HexCoord(1, 1)).coord:ToString()", "(1, -2, 1)"},
        {"return map:GetGrid(map:GetGrid(2, 1).coord.WorldCoord).coord:ToString()", "(2, -3, 1)"},
        // A building field shows the record's own kind.
        {"return tostring(map:GetGrid(1, 1).buildProperty.flourishing)", "5"},
        {"return tostring(map:GetGrid(0, 0):GetNeighbor(Ostrel.HexDir.E).coord.x)", "1"},
        {"return tostring(map.zones.Count)", "0"},
        {"return tostring(map:GetNewObjectID() > 1)", "true"},
        {"map:SetGridColor(9, 9, Color(1, 0, 0, 1)); return 'ok'", "ok"},
    });
    // Highlight is write-only; the map's callbacks take script functions.
    Run(R"(
        map:GetGrid(2, 2).Highlight = true
        highlightRead = map:GetGrid(2, 2).Highlight
        map.onLoadComplete = function(ok) completedAgain = ok end
    )");
    // The write reached the cell, while reading the property back gave nil rather than an error.
    EXPECT_TRUE(map()->GetGrid(2, 2)->m_Highlight);
    EXPECT_EQ(Eval("return tostring(highlightRead)"), "nil");
    ASSERT_TRUE(map()->onLoadComplete);
    map()->onLoadComplete(false);
    EXPECT_EQ(Eval("return tostring(completedAgain)"), "false");
    Expect({
        {"return tostring(map.tileConfig:TryGetTile('Water').isWater)", "true"},
        {"return map:GetGrid(0, 0).tile.name", "Plain"},
        {"return tostring(map:GetGrid(0, 0):CanPass())", "true"},
    });

    // Operations outside the map do nothing; positions outside it are an error.
    EXPECT_NE(ErrorOf("map:PositionAtGrid(9, 9)"), "");

    // A map the bundle does not hold fails at the call, before any callback.
    Run("events = {}");
    EXPECT_NE(ErrorOf(R"(Ostrel.HexMap.LoadMapAsync("Nope", GameObject("Other").transform,
        function() events[#events + 1] = "complete" end,
        function() events[#events + 1] = "progress" end,
        function() events[#events + 1] = "ok" end))"),
              "");
    // `events` was emptied first, so 0 shows that none of the three callbacks ran during the
    // failed call.
    EXPECT_EQ(Eval("return tostring(#events)"), "0");
}

TEST_F(LuaHexmapTest, EveryArrayIndexesFromZeroLiveWhereItIsAField) {
    LoadFromScript();
    HexMap* map = CppMap();
    ASSERT_TRUE(map);
    Run("map = parent:GetChild(0):GetComponent(Ostrel.HexMap) cell = map:GetGrid(1, 2)");
    const std::string coord = "function(e) return e and e.coord:ToString() or 'none' end";
    const std::string present = "function(e) return e and 'there' or 'none' end";
    const std::string id = "function(e) return e and tostring(e.id) or 'none' end";
    const struct Row {
        std::string array;
        size_t length;
        // True for a field: after a write to element 0, evaluating `array` again shows the new
        // value. False for a call: its result is a separate array, so the next result lacks the
        // write.
        bool live;
        std::string probe; // an element as text
        // Must read differently from element 0 through `probe`; otherwise a write that took effect
        // would look like no change.
        std::string other; // a different value to write
    } rows[] = {
        {"map.grids", map->grids.size(), true, coord, "nil"},
        {"map.chunks", map->chunks.size(), true, present, "nil"},
        {"map.chunks2", map->chunks2.size(), true, present, "nil"},
        {"cell.neighbors", 6, true, coord, "nil"},
        {"Ostrel.HexConfig.corners", 7, true, "function(e) return tostring(e.z) end", "Vector3(0, 0, 42)"},
        {"Ostrel.HexConfig.teamColors", 5, true, "function(e) return string.format('%.2f', e.r) end",
         "Color(0.25, 0, 0, 1)"},
        {"map.tileConfig.tiles[0].decorations", 0, true, present, "nil"},
        {"map:FindAllBuilding()", map->FindAllBuilding().size(), false, id, "nil"},
        {"map:FindAllArmy()", map->FindAllArmy().size(), false, id, "nil"},
        {"cell:GetAffectGrids()", 7, false, coord, "nil"},
        {"cell:AddAffectChunks({})", 1, false, present, "nil"},
    };
    // The row's expression is evaluated anew at each use, which tells a shared array from a
    // separate one. Element 0 is put back after the write, since later rows and checks read the
    // same map and corners.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.array);
        const std::string n = std::to_string(r.length);
        EXPECT_EQ(Eval("local a = " + r.array + " return a.Length .. ',' .. #a"), n + "," + n);
        // n is the first index past the end and -1 the last one before the start. For the empty
        // `decorations` array n is 0, so even index 0 is refused.
        for (const std::string& bad : {n, std::string("-1")}) {
            const std::string err = ErrorOf("local a = " + r.array + " return a[" + bad + "]");
            EXPECT_NE(err.find("array index " + bad + " is out of range (Length " + n + ")"), std::string::npos)
                << err;
        }
        if (r.length == 0) {
            continue;
        }
        // Element 0 written: seen again through the member when the array is the member's own.
        EXPECT_EQ(Eval("local P = " + r.probe + " local a = " + r.array + " local before = P(a[0]) "
                       "local orig = a[0] a[0] = " + r.other + " local wrote = P(a[0]) "
                       "local seen = P((" + r.array + ")[0]) a[0] = orig "
                       "return tostring(seen ~= before) .. ',' .. tostring(wrote == P(" + r.other + ")) .. ',' .. "
                       "tostring(P((" + r.array + ")[0]) == before)"),
                  std::string(r.live ? "true" : "false") + ",true,true");
    }
    // Lookups by the index the layout gives: neighbours by direction, corners by corner.
    EXPECT_EQ(Eval("return cell.neighbors[Ostrel.HexDir.E].coord:ToString()"),
              Eval("return cell:GetNeighbor(Ostrel.HexDir.E).coord:ToString()"));
    // Entry 6 has the same z as corner N, which lets a walk round the hexagon read corner i + 1
    // for i = 5 without wrapping the index.
    EXPECT_EQ(Eval("local c = Ostrel.HexConfig.corners return tostring(c[Ostrel.HexCorner.N].z) .. ',' .. "
                   "tostring(c[6].z)"),
              "10,10");
}

TEST_F(LuaHexmapTest, AScriptWalksTheCellsByRowTimesWidthPlusColumn) {
    LoadFromScript();
    ASSERT_TRUE(CppMap());
    Run("map = parent:GetChild(0):GetComponent(Ostrel.HexMap)");
    // Row 2, column 1 is index 2 * 4 + 1 = 9. The cell there must report that column and row, and
    // must equal the one found by offset: two handles to one cell compare equal, unlike two
    // separately built coordinates. Nothing after "16 " means no cell disagreed.
    EXPECT_EQ(Eval(R"(
        local walked, wrong = 0, {}
        for row = 0, map.length - 1 do
            for col = 0, map.width - 1 do
                local c = map.grids[row * map.width + col]
                local o = c.coord.OffsetCoord
                if o.x ~= col or o.y ~= row or c ~= map:GetGridFromOffsetCoord(Vector2(col, row)) then
                    wrong[#wrong + 1] = col .. ',' .. row
                end
                walked = walked + 1
            end
        end
        return walked .. ' ' .. table.concat(wrong, ';')
    )"),
              "16 ");
}

TEST_F(LuaHexmapTest, HideAndShowAreMembersOfTheCell) {
    LoadFromScript();
    HexMap* map = CppMap();
    ASSERT_TRUE(map);
    auto transparent = std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Toon/Transparent"));
    auto* house = engine::SceneObject::Create("house");
    auto* wall = engine::SceneObject::Create("wall");
    wall->transform()->SetParent(house->transform());
    // The renderer sits on the child, while Hide gets the parent `house`, so the fade has to reach
    // down the hierarchy.
    auto* renderer = wall->AddComponent<engine::Renderer>();
    renderer->setSharedMaterial(transparent);

    Run("function Toggle(cell, go, hide) if hide then cell:Hide(go) else cell:Show(go) end end");
    (*lua)->CallFunction("Toggle", {lua::Arg(map->GetGrid(0, 0)), lua::Arg(house), lua::Arg(true)});
    // The material is read through the renderer, not through `transparent`, so the check also
    // holds if Hide gave the renderer another material.
    EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetColor("_Color").a, 0.4f);
    (*lua)->CallFunction("Toggle", {lua::Arg(map->GetGrid(0, 0)), lua::Arg(house), lua::Arg(false)});
    EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetColor("_Color").a, 1.0f);
    // Nothing to see through: nothing happens.
    EXPECT_EQ(Eval("map = parent:GetChild(0):GetComponent(Ostrel.HexMap) map:GetGrid(0, 0):Hide(nil) "
                   "return 'ok'"),
              "ok");
}

TEST_F(LuaHexmapTest, ListsAreTheRecordsOwnIndexedFromZero) {
    // Reading an element gives a handle to the stored object, so `e.x = 4` shows in the list.
    // Remove, Contains and IndexOf go by identity: both conditions are freshly made, yet after
    // removing `c` the other one is not taken for it, giving count 1, false and -1. The enum
    // members are plain numbers that can be added up.
    Expect({
        {"local p = MapPoint(); p.cells:Add(Ostrel.HexCoord(1, 0)); p.cells:Add(Ostrel.HexCoord(0, 1)) "
         "local e = p.cells[1]; e.x = 4; return p.cells[1]:ToString() .. ' ' .. tostring(p.cells.Count)",
         "(4, -5, 1) 2"},
        {"local p = MapZone(); p.cells:Add(Ostrel.HexCoord(1, 0)); p.cells[0] = Ostrel.HexCoord(2, 2) "
         "return p:ToString()",
         "(2, -4, 2), "},
        {"local p = Ostrel.MapPos(); local c = p.cell; c.x = 3; c.z = -1; return p:ToString()",
         "(3, -2, -1)"},
        {"local g = Ostrel.MapPosGroup(); g.positions:Add(Ostrel.MapPos()); g.positions[0].cell.z = 6 "
         "return tostring(g.positions[0].cell.z)",
         "6"},
        {"local l = Ostrel.ConditionList(); local c = Ostrel.Condition(); l:Add(c); "
         "l:Add(Ostrel.Condition()) "
         "l:Remove(c); return tostring(l.Count) .. tostring(l:Contains(c)) .. tostring(l:IndexOf(c))",
         "1false-1"},
        {"local t = AITrigger(); t:Init(AIActionType.ChangeCommand); t.armies:Add(3); t.armies:Insert(0, 7) "
         "return tostring(t.armies[0]) .. ',' .. tostring(t.armies[1])",
         "7,3"},
        {"return tostring(VictoryConditionType.AndGroup + DefeatConditionType.OrGroup + AICommand.SmartRace)",
         "20"},
    });
    EXPECT_NE(ErrorOf("local p = MapPoint(); return p.cells[0]"), "");
    EXPECT_NE(ErrorOf("local p = MapPoint(); p.cells[-1] = Ostrel.HexCoord(0, 0)"), "");
    EXPECT_NE(ErrorOf("VictoryConditionType.AndGroup = 3"), "");
}

TEST_F(LuaHexmapTest, AConditionTreeRoundTripsThroughTheXmlWriterAndReader) {
    // The caller opens and closes the element around Save, and places the reader on that element
    // before Load. `text` and `back` are globals so that later checks can reach them.
    Run(R"(
        local root = Ostrel.Condition()
        root.type = VictoryConditionType.AndGroup
        root.conditions = Ostrel.ConditionList()
        for i = 1, 2 do
            local c = Ostrel.Condition()
            c.type = VictoryConditionType.Reach
            c.intValue = i
            c.intValue3 = 10 + i
            root.conditions:Add(c)
        end
        local emptyGroup = Ostrel.Condition()
        emptyGroup.type = VictoryConditionType.OrGroup
        emptyGroup.conditions = Ostrel.ConditionList()
        root.conditions:Add(emptyGroup)
        local w = XmlWriter()
        w:WriteStartElement("Condition")
        root:Save(w)
        w:WriteEndElement()
        text = w:ToString()
        local r = XmlReader(text)
        assert(r:ReadToFollowing("Condition"))
        back = Ostrel.Condition()
        back:Load(r)
    )");
    const std::string text = Eval("return text");
    EXPECT_NE(text.find("<Conditions"), std::string::npos) << text;
    // Two states of `conditions` survive the trip: nil for a plain condition, and a list of length
    // 0 for a group without members. The second child was made with i = 2, so its intValue3 is 10
    // + 2 = 12. Clone copies the children too: 99 written into the copy leaves the original's 1.
    Expect({
        {"return tostring(back.type)", "7"},
        {"return tostring(back.conditions.Count)", "3"},
        {"return tostring(back.conditions[1].intValue3)", "12"},
        {"return tostring(back.conditions[0].conditions)", "nil"},
        {"return tostring(back.conditions[2].conditions.Count)", "0"},
        {"local c = back:Clone(); c.conditions[0].intValue = 99; return "
         "tostring(back.conditions[0].intValue)",
         "1"},
    });

    // A team condition is read only; the reader's helpers read attributes with defaults.
    Run(R"(
        local r = XmlReader('<TeamCondition type="Defeat" team="3"><Condition type="5" intValue="9" ' ..
                            'intValue2="0" intValue3="0"/></TeamCondition>')
        assert(r:IsStartElement("TeamCondition"))
        teamRead = EditorConfig.ReadInt(r, "team", -1) * 10 + EditorConfig.ReadInt(r, "missing", 4)
        team = Ostrel.VictoryOrDefeatTeamCondition()
        team:Load(r)
    )");
    // 34 is 3 * 10 + 4: the `team` attribute, then the default for an attribute that is absent.
    Expect({
        {"return tostring(teamRead)", "34"},
        {"return tostring(team.type == VictoryOrDefeat.Defeat)", "true"},
        {"return tostring(team.team)", "3"},
        {"return tostring(team.conditions[0].intValue)", "9"},
    });
    // Scenario objects come back as their own kind and round-trip through the XML form.
    Run(R"(
        local city = Ostrel.ObjectProperty.Create(Ostrel.ObjectType.Building, Ostrel.BuildingType.City)
        city.id = 4
        city.flourishing = 3
        city.team = 2
        local w = XmlWriter()
        w:WriteStartElement("Property")
        city:Save(w)
        w:WriteEndElement()
        local r = XmlReader(w:ToString())
        assert(r:ReadToFollowing("Property"))
        cityBack = Ostrel.ObjectProperty.LoadObject(r)
        common = Ostrel.ObjectProperty.Create(Ostrel.ObjectType.Building, 6)
    )");
    // 324 packs flourishing 3, team 2 and id 4. "60" is subType 6 followed by team 0. Create gives
    // nil for subtype 9 instead of raising an error.
    Expect({
        {"return tostring(cityBack.flourishing * 100 + cityBack.team * 10 + cityBack.id)", "324"},
        {"return tostring(common.subType) .. tostring(common.team)", "60"},
        {"return tostring(Ostrel.ObjectProperty.Create(Ostrel.ObjectType.Building, 9))", "nil"},
    });

    EXPECT_NE(ErrorOf("XmlReader('<a>')"), "");
    EXPECT_NE(ErrorOf("XmlWriter():WriteEndElement()"), "");
}

// A script uploads a map file with a byte buffer that may hold any byte, and hears back once.
TEST_F(LuaHexmapTest, ScriptUploadsAMapFileAndHearsTheResult) {
    webtest::TestServer server;
    std::string got;
    std::mutex mutex;
    // The handler runs on the server's thread while the test steps the engine, so `got` is touched
    // under the mutex.
    server.http().Post("/ur.php", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [name, file] : req.files) {
            got += name + "=" + file.filename + ":" + file.content;
        }
        res.set_content("thanks", "text/plain");
    });
    ASSERT_TRUE(server.Start());
    LoadFromScript();
    Run("map = parent:GetChild(0):GetComponent(Ostrel.HexMap)");
    Run("map.url = '" + server.url("/ur.php") + "'");
    // The raw string passes the escape on to Lua, which turns it into a zero byte in the middle of
    // the data. The second upload leaves out the callback, which must be accepted.
    Run(R"(
        results = {}
        map:Upload("m1", "a\0b", function(ok) results[#results + 1] = tostring(ok) end)
        map:Upload("m2", "c")
    )");
    // The wait is bounded by real time, since the upload goes over a socket and takes no fixed
    // number of steps. The loop keeps stepping the engine so that the result can reach the script.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Eval("return tostring(#results)") != "1" && std::chrono::steady_clock::now() < end) {
        Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(Eval("return table.concat(results, '|')"), "true");
    // Stopped before the mutex is taken: holding it here could block a handler that still has to
    // finish.
    server.Stop();
    std::lock_guard<std::mutex> lock(mutex);
    // The length is given because a plain C string would end at the zero byte: nine characters up
    // to `a`, the zero and `b` make 11.
    EXPECT_NE(got.find(std::string("file=m1:a\0b", 11)), std::string::npos);
}

} // namespace

