// The script-visible surface of the hex map.
//
// Coordinates: a HexCoord that a record holds (a cell's `coord`, a position's `cell`, the entries of
// a point's or zone's `cells`) reaches the scripts as that record's own coordinate, so writing its
// `x` or `z` changes the record. Containers keyed by coordinates hold copies of their keys and are
// not touched by such a write. Coordinates made by an operation are new objects.
//
// Collections: a record's list (`conditions`, `cells`, `zones`, ...) reaches the scripts as the
// record's own list object, indexed from 0 like the authoring tool's lists: `list.Count`,
// `list[i]` (or `list:get_Item(i)`), `list[i] = v`, `Add`, `Insert`, `RemoveAt`, `Remove`,
// `Contains`, `IndexOf`, `Clear`; an index outside 0 to Count - 1 is an error. Each list type has a
// constructor (`Ostrel.ConditionList()`, ...) for scripts that give a record a new list. Fixed-size
// arrays (a map's `grids` and `chunks`, a cell's `neighbors`, `HexConfig.corners`, the results of
// `FindAllBuilding`) follow the binding layer's array rule (lua/Registry.h): array objects indexed
// from 0, the fields live (`map.grids[row * map.width + col]`, `cell.neighbors[HexDir.E]`).
#include "hexmap/lua_hexmap.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "hexmap/AIActionType.h"
#include "hexmap/AIAttackMode.h"
#include "hexmap/AICommand.h"
#include "hexmap/AIConditionType.h"
#include "hexmap/AIInfo.h"
#include "hexmap/AITrigger.h"
#include "hexmap/BrigeProperty.h"
#include "hexmap/BuildingProperty.h"
#include "hexmap/BuildingType.h"
#include "hexmap/CityProperty.h"
#include "hexmap/CommonProperty.h"
#include "hexmap/Condition.h"
#include "hexmap/DecorProperty.h"
#include "hexmap/DefeatConditionType.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/FogState.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexCoord.h"
#include "hexmap/HexCorner.h"
#include "hexmap/HexDir.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/ListRef.h"
#include "hexmap/MapPoint.h"
#include "hexmap/MapPos.h"
#include "hexmap/MapPosGroup.h"
#include "hexmap/MapZone.h"
#include "hexmap/ObjectModel.h"
#include "hexmap/ObjectProperty.h"
#include "hexmap/ObjectType.h"
#include "hexmap/PassProperty.h"
#include "hexmap/SplatStyle.h"
#include "hexmap/Tile.h"
#include "hexmap/TileConfig.h"
#include "hexmap/TileTheme.h"
#include "hexmap/Trigger.h"
#include "hexmap/TriggerActionType.h"
#include "hexmap/TriggerConditionType.h"
#include "hexmap/UnitProperty.h"
#include "hexmap/VictoryConditionType.h"
#include "hexmap/VictoryOrDefeat.h"
#include "hexmap/VictoryOrDefeatTeamCondition.h"
#include "hexmap/VillageProperty.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlWriter.h"
#include "lua/Registry.h"

namespace {

using namespace Ostrel;
using engine::Color;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// ---- collections ------------------------------------------------------------------------------

size_t CheckIndex(const std::string& list, size_t size, int index, bool end) {
    // Count of positions allowed for one call. With three entries, reading, writing or removing
    // (end false) accepts 0 to 2, while inserting (end true) also accepts 3, the place just past
    // the last entry.
    const size_t limit = end ? size + 1 : size;
    // The sign is tested before the cast, because a negative int turned into size_t becomes a huge
    // number. On an empty list limit is 0, so a read fails for any index, while an insert at 0
    // still passes with limit 1.
    if (index < 0 || static_cast<size_t>(index) >= limit) {
        // The limit becomes signed before 1 is taken off. For a read on an empty list the text
        // then ends in "0 to -1"; in unsigned arithmetic 0 - 1 would wrap round to the largest
        // size_t and be printed as such.
        throw std::out_of_range(list + ": index " + std::to_string(index) + " is outside 0 to " +
                                std::to_string(static_cast<long long>(limit) - 1));
    }
    return static_cast<size_t>(index);
}

// Registers std::vector<E> as a script class under the given name. Methods take the list as a
// shared_ptr and work on the vector it points to, so every holder of that list sees a change.
// Remove, Contains and IndexOf compare with ==, which for shared_ptr entries means the same object
// and not equal contents; for int32_t entries it means the same value. A new method that takes a
// position should pass it through CheckIndex first, since vector's own operator[], insert and
// erase do no checking.
template <class E> void RegisterList(lua::Registry& reg, const std::string& fullName) {
    using List = std::vector<E>;
    using P = std::shared_ptr<List>;
    // The lambdas that can fail on an index capture this string by value, so each carries its own
    // copy. They run long after this function has returned, when a reference to the parameter
    // could no longer be used.
    const std::string name = fullName;
    // The constructor gives scripts an empty list held by a shared_ptr, ready to be filled and
    // then assigned to a record's list property.
    reg.Class<List>(fullName)
        .Ctor([] { return std::make_shared<List>(); })
        .Property("Count", [](P self) { return static_cast<int>(self->size()); })
        .Method("get_Item",
                [name](P self, int i) -> E { return (*self)[CheckIndex(name, self->size(), i, false)]; })
        .Method("set_Item", [name](P self, int i,
                                   E v) { (*self)[CheckIndex(name, self->size(), i, false)] = std::move(v); })
        .Method("Add", [](P self, E v) { self->push_back(std::move(v)); })
        .Method("Insert",
                [name](P self, int i, E v) {
                    // Passing true lets an index equal to Count through, which appends. On a list
                    // of a and b, Insert(2, c) gives a, b, c, and Insert(3, c) throws. The index
                    // is checked while the arguments are evaluated, so a refused insert leaves the
                    // list as it was.
                    self->insert(self->begin() +
                                     static_cast<std::ptrdiff_t>(CheckIndex(name, self->size(), i, true)),
                                 std::move(v));
                })
        .Method("RemoveAt",
                [name](P self, int i) {
                    // Entries after the erased one move down by one. A script that removes while
                    // it counts upwards skips the entry that slid into the freed place, so such a
                    // loop should run from Count - 1 down to 0.
                    self->erase(self->begin() +
                                static_cast<std::ptrdiff_t>(CheckIndex(name, self->size(), i, false)));
                })
        .Method("Remove",
                [](P self, E v) {
                    // The search runs from the front and stops at the first match, so with
                    // duplicates a single entry goes per call, the one with the lowest index.
                    auto it = std::find(self->begin(), self->end(), v);
                    // The no-match case has to leave here, since erasing the end iterator is
                    // undefined behaviour. The script sees false and the list is unchanged.
                    if (it == self->end()) {
                        return false;
                    }
                    self->erase(it);
                    return true;
                })
        .Method("Contains",
                [](P self, E v) { return std::find(self->begin(), self->end(), v) != self->end(); })
        .Method("IndexOf",
                [](P self, E v) {
                    // Same front-to-back comparison as Remove, so the index found here is that of
                    // the entry Remove would take out.
                    auto it = std::find(self->begin(), self->end(), v);
                    // -1 stands for "not in the list" and is not a usable position: handing it
                    // straight to get_Item or RemoveAt raises the index error. Otherwise the
                    // distance from the beginning is the 0-based index.
                    return it == self->end() ? -1 : static_cast<int>(it - self->begin());
                })
        .Method("Clear", [](P self) { self->clear(); });
}

// A class of named integer constants, read-only for the scripts.
template <class C>
void Constants(lua::Registry& reg, const std::string& name,
               std::initializer_list<std::pair<const char*, int>> values) {
    // The C++ class C serves as the registry's key for the group of constants, and name is what
    // scripts write. Because C is the key, each group needs a class of its own.
    auto cls = reg.Class<C>(name);
    for (const auto& [key, value] : values) {
        // A plain local copy for the lambda to capture: before C++20 a structured binding such as
        // value cannot be captured. The copy also keeps the number after the initializer list is
        // gone.
        const int v = value;
        // Just a getter is given and no setter, which is what makes the constant read-only. The
        // getter returns an ordinary int, so scripts can compare it directly with a record's
        // integer field.
        cls.StaticProperty(key, [v] { return v; });
    }
}

// A member that scripts may only write.
template <class S>
void WriteOnly(lua::Registry& reg, const lua::ClassInfo* info, const std::string& name, const char* type,
               S s) {
    // The class builder's info() hands out a const pointer, while AddMember and AddFunction extend
    // the class entry and need a mutable one.
    auto* cls = const_cast<lua::ClassInfo*>(info);
    lua::detail::HolderBase* holder = nullptr;
    // Done in a statement of its own because holder goes through MakeOverload first and is then
    // passed to AddFunction below. Folding both into one call would leave their order to the
    // compiler, as the evaluation order of function arguments is not fixed.
    lua::Overload ov = lua::detail::MakeOverload(holder, std::move(s));
    reg.AddMember(cls, lua::MemberInfo{name, lua::MemberKind::Property, type, false, true});
    // The function goes into the setter slot and nothing is put into a getter slot, so the name
    // can be assigned by scripts but has no read function. The member entry above carries the type
    // text and flags for the same name.
    reg.AddFunction(cls, lua::Registry::Slot::Setter, name, holder, std::move(ov));
}

// The coordinate held inside an engine object, shared with it: the script's handle keeps the
// memory valid, and writes reach the object.
template <class T> std::shared_ptr<HexCoord> AliasIn(T& owner, HexCoord& coord) {
    // lock() yields a shared_ptr that shares ownership of the engine object, or an empty one when
    // there is no shared ownership to join. The two returns below handle these cases.
    std::shared_ptr<T> keep = Ref<T>(&owner).lock();
    if (keep) {
        // The aliasing constructor: the result points at the coordinate but counts as an owner of
        // the whole object. The memory of a cell therefore stays valid while a script keeps its
        // coord, even after other owners have let go. The coordinate must be a part of owner for
        // this to hold.
        return std::shared_ptr<HexCoord>(keep, &coord);
    }
    // Aliasing an empty shared_ptr gives a non-null pointer with no ownership: nothing is counted
    // and nothing is deleted when it goes away. Such a handle is good just as long as the owner
    // itself lives.
    return std::shared_ptr<HexCoord>(std::shared_ptr<void>(), &coord); // borrowed
}

// ---- coordinates and geometry ------------------------------------------------------------------

void RegisterGeometry(lua::Registry& reg) {
    // The values double as positions in a cell's neighbors array, so scripts depend on the numbers
    // behind these names as well as on the names.
    reg.Enum<HexDir>("Ostrel.HexDir")
        .Value("NE", HexDir::NE)
        .Value("E", HexDir::E)
        .Value("SE", HexDir::SE)
        .Value("SW", HexDir::SW)
        .Value("W", HexDir::W)
        .Value("NW", HexDir::NW)
        .Value("COUNT", HexDir::COUNT);
    // Corners include N and S where the directions have E and W, the layout of a hexagon standing
    // on a point. Four names occur in both enums, yet they are separate types with their own
    // numbering, so a corner must not be used where a direction is expected.
    reg.Enum<HexCorner>("Ostrel.HexCorner")
        .Value("N", HexCorner::N)
        .Value("NE", HexCorner::NE)
        .Value("SE", HexCorner::SE)
        .Value("S", HexCorner::S)
        .Value("SW", HexCorner::SW)
        .Value("NW", HexCorner::NW);

    // No equality operator: the scripts compare coordinates with Equals.
    reg.Class<HexCoord>("Ostrel.HexCoord")
        .Ctor<int32_t, int32_t>()
        .Property("x", &HexCoord::x, &HexCoord::setX)
        .Property("z", &HexCoord::z, &HexCoord::setZ)
        .Property("y", &HexCoord::y)
        .Property("CubeCoord", &HexCoord::CubeCoord)
        .Property("OffsetCoord", &HexCoord::OffsetCoord)
        .Property("WorldCoord", &HexCoord::WorldCoord)
        .Method("IsExist", &HexCoord::IsExist)
        .Method("GetCoord", &HexCoord::GetCoord)
        .Method("ToString", &HexCoord::ToString)
        .Method("ToStringBr", &HexCoord::ToStringBr)
        .Method("GetHashCode", &HexCoord::GetHashCode)
        .Method("Equals", [](const HexCoord& a, const HexCoord& b) { return a.Equals(b); })
        .Static("Equals", [](const HexCoord& a, const HexCoord& b) { return HexCoord::Equals(a, b); })
        .Static("FromOffsetCoord", &HexCoord::FromOffsetCoord)
        .Static("FromWorldPosition", &HexCoord::FromWorldPosition);

    // Registered without a constructor, since all members are class-wide. offsetX, offsetZ,
    // corners and teamColors return references to shared state, so an assignment from one script
    // is seen by all users of the configuration. The two arrays are read through LiveArray, so an
    // entry written by a script reaches the configuration itself; assigning the property replaces
    // the whole array. GetBuildingPath takes a shared_ptr, which keeps the record alive during the
    // call while the raw pointer is passed on.
    reg.Class<HexConfig>("Ostrel.HexConfig")
        .Static("GetCorner", &HexConfig::GetCorner)
        .Static("GetFirstCorner", &HexConfig::GetFirstCorner)
        .Static("GetSecondCorner", &HexConfig::GetSecondCorner)
        .Static("GetPrevCorner", &HexConfig::GetPrevCorner)
        .Static("GetFirstCoastCorner", &HexConfig::GetFirstCoastCorner)
        .Static("GetPrevCoastCorner", &HexConfig::GetPrevCoastCorner)
        .Static("GetFirstHighLandCorner", &HexConfig::GetFirstHighLandCorner)
        .Static("GetSecondHighLandCorner", &HexConfig::GetSecondHighLandCorner)
        .StaticProperty(
            "offsetX", [] { return HexConfig::offsetX(); }, [](float v) { HexConfig::offsetX() = v; })
        .StaticProperty(
            "offsetZ", [] { return HexConfig::offsetZ(); }, [](float v) { HexConfig::offsetZ() = v; })
        .StaticProperty(
            "corners", [] { return lua::LiveArray(HexConfig::corners()); },
            [](std::vector<Vec3> v) { HexConfig::corners() = std::move(v); })
        .StaticProperty(
            "teamColors", [] { return lua::LiveArray(HexConfig::teamColors()); },
            [](std::vector<Color> v) { HexConfig::teamColors() = std::move(v); })
        .Static("GetBuildingPath", [](int32_t buildID, std::shared_ptr<ObjectProperty> property, int32_t theme) {
            return HexConfig::GetBuildingPath(buildID, property.get(), theme);
        });
}

// ---- cells and tile catalogue ------------------------------------------------------------------

void RegisterCells(lua::Registry& reg) {
    reg.Enum<FogState>("FogState")
        .Value("Explored", FogState::Explored)
        .Value("UnExplored", FogState::UnExplored)
        .Value("Insight", FogState::Insight)
        .Value("Covered", FogState::Covered);

    // Two different C++ types have this name, one in Ostrel and one at global scope. With the
    // using directive above, the bare name would be ambiguous, so both registrations spell out the
    // scope. Scripts tell them apart by the prefix, and objects of one are not objects of the
    // other.
    reg.Class<Ostrel::DecorProperty>("Ostrel.DecorProperty")
        .Ctor<>()
        .Property("id", &Ostrel::DecorProperty::id)
        .Property("rotation", &Ostrel::DecorProperty::rotation);
    reg.Class<::DecorProperty>("DecorProperty")
        .Ctor<>()
        .Property("id", &::DecorProperty::id)
        .Property("rotation", &::DecorProperty::rotation);

    reg.Class<SplatStyle>("Ostrel.SplatStyle")
        .Ctor<>()
        .Property("texture", &SplatStyle::texture)
        .Property("normalMap", &SplatStyle::normalMap)
        .Property("tileSize", &SplatStyle::tileSize)
        .Property("tileOffset", &SplatStyle::tileOffset)
        .Method("Equals", [](const SplatStyle& s, const SplatStyle* other) { return s.Equals(other); })
        .Method("GetHashCode", &SplatStyle::GetHashCode);

    reg.Class<Tile>("Ostrel.Tile")
        .Ctor<>()
        .Property("name", &Tile::name)
        .Property("id", &Tile::id)
        .Property("bit", &Tile::bit)
        .Property("color", &Tile::color)
        .Property("canPass", &Tile::canPass)
        .Property("isWater", &Tile::isWater)
        .Property("splatID", &Tile::splatID)
        .Property("splatStyle", &Tile::splatStyle)
        .Property("blendMap", &Tile::blendMap)
        .Property("rgbTex", &Tile::rgbTex)
        .Property("decorations", &Tile::decorations)
        .Property("isMountain", &Tile::isMountain)
        .Method("Icon", &Tile::Icon)
        .Method("RefreshIcon", &Tile::RefreshIcon);
    // Entries are shared pointers, so changing a tile fetched from the list changes the tile for
    // every other holder of it. Contains and IndexOf look for that very tile object; another tile
    // with the same id does not match.
    RegisterList<std::shared_ptr<Tile>>(reg, "Ostrel.TileList");

    // Save works on an object while Load and GetPath are called on the class. name goes through a
    // pair of lambdas, a form that works whether the member is declared in the class or inherited;
    // a pointer to an inherited member would have the base class's type.
    reg.Class<TileConfig>("Ostrel.TileConfig")
        .Base<engine::Asset>()
        .Ctor([] { return std::make_shared<TileConfig>(); })
        .Property("tiles", &TileConfig::tiles)
        .Property(
            "name", [](const TileConfig& c) { return c.name; },
            [](TileConfig& c, const std::string& n) { c.name = n; })
        .Property("cliffTexture", &TileConfig::cliffTexture)
        .Property("mountainTexture", &TileConfig::mountainTexture)
        .Property("coastTexture", &TileConfig::coastTexture)
        .Method("AddTile", &TileConfig::AddTile)
        .Method("DeleteTile", &TileConfig::DeleteTile)
        .Method("GetTile", &TileConfig::GetTile)
        .Method("TryGetTile", &TileConfig::TryGetTile)
        .Method("TryGetTileByIndex", &TileConfig::TryGetTileByIndex)
        .Method("TryGetTileByBit", &TileConfig::TryGetTileByBit)
        .Method("GetSplat", &TileConfig::GetSplat)
        .Method("Save", &TileConfig::Save)
        .Static("Load", &TileConfig::Load)
        .Static("GetPath", &TileConfig::GetPath);
    RegisterList<std::shared_ptr<TileConfig>>(reg, "Ostrel.TileConfigList");

    // Follows the same pattern as the tile configuration: a shared asset that scripts can create,
    // fill through AddTheme, write with Save and fetch through the class-wide Load.
    reg.Class<TileTheme>("Ostrel.TileTheme")
        .Base<engine::Asset>()
        .Ctor([] { return std::make_shared<TileTheme>(); })
        .Property("allThemes", &TileTheme::allThemes)
        .Method("AddTheme", &TileTheme::AddTheme)
        .Method("GetTheme", &TileTheme::GetTheme)
        .Method("RemoveTheme", &TileTheme::RemoveTheme)
        .Method("Save", &TileTheme::Save)
        .Static("Load", &TileTheme::Load)
        .Static("GetPath", &TileTheme::GetPath);

    // Registered as a bare handle, with no constructor and no members. It gives the type a script
    // name so that a cell's editInfo property has a class to refer to.
    reg.Class<HexGridEditInfo>("Ostrel.HexGridEditInfo");

    // The builder is kept in a variable because its info() is needed once more at the end, when
    // WriteOnly adds Highlight to the same class.
    auto grid = reg.Class<HexGrid>("Ostrel.HexGrid").Base<engine::Behaviour>();
    grid.Method("GetHeight", &HexGrid::GetHeight)
        .Method("SetFowState", &HexGrid::SetFowState)
        .Method("Rect", &HexGrid::Rect)
        .Method("Init", [](HexGrid& g, const HexCoord& c, int32_t t, HexMap* m) { g.Init(c, t, m); })
        .Method("UpdateEditorDisplay", &HexGrid::UpdateEditorDisplay)
        .Method("CreateUnit", &HexGrid::CreateUnit)
        .Method("SetBuilding", &HexGrid::SetBuilding)
        .Method("SetUnit", &HexGrid::SetUnit)
        .Method("CanPass", &HexGrid::CanPass)
        .Method("IsHighLand", &HexGrid::IsHighLand)
        .Method("RefreshChunk", &HexGrid::RefreshChunk)
        // The set of chunks is in-out: the script gets the grown set back.
        .Method("AddAffectChunks",
                [](const HexGrid& g, std::vector<Ref<HexGridChunk>> chunks) {
                    // chunks is the lambda's own vector, filled from the script's argument. What
                    // the call adds goes into this copy, so a script has to use the returned set;
                    // the one it passed in stays as it was.
                    g.AddAffectChunks(chunks);
                    return chunks;
                })
        .Method("GetAffectGrids", &HexGrid::GetAffectGrids)
        .Method("isEdge", &HexGrid::isEdge)
        .Method("OnUnitEnter", &HexGrid::OnUnitEnter)
        .Method("OnUnitLeave", &HexGrid::OnUnitLeave)
        // Members of the cell for the scripts (`cell:Hide(go)`), class-wide in C++.
        .Method("Hide", [](HexGrid&, engine::SceneObject* go) { HexGrid::Hide(go); })
        .Method("Show", [](HexGrid&, engine::SceneObject* go) { HexGrid::Show(go); })
        .Static("Hide", &HexGrid::Hide)
        .Static("Show", &HexGrid::Show)
        .Method("SetNeighbor",
                [](HexGrid& g, HexDir d, HexGrid* other) {
                    // Refused before the cell is touched, so a failed call leaves the existing
                    // links alone. It also means that scripts cannot clear a link by passing nil
                    // here.
                    if (!other) {
                        throw std::invalid_argument("no cell to link");
                    }
                    g.SetNeighbor(d, other);
                })
        .Method("GetNeighbor", &HexGrid::GetNeighbor)
        .Method("IsMountain", &HexGrid::IsMountain)
        .Method("IsCliff", &HexGrid::IsCliff)
        // The offset is in-out: the script gets the test's result and the new offset.
        .Method("IsMountainCorner",
                [](const HexGrid& g, HexCorner c, Vec3 offset) {
                    // offset is a by-value parameter that the test may change. Running the test in
                    // its own statement makes sure that the pair below is built from the changed
                    // offset; the vector held by the script is not altered, so the script must
                    // take the second result.
                    const bool r = g.IsMountainCorner(c, offset);
                    return std::make_tuple(r, offset);
                })
        .Method("IsCliffCorner",
                [](const HexGrid& g, HexCorner c, Vec3 offset) {
                    // Same two-result form as IsMountainCorner, so scripts can treat both tests
                    // alike: first the yes or no, then the offset to go on with.
                    const bool r = g.IsCliffCorner(c, offset);
                    return std::make_tuple(r, offset);
                })
        .Property("decorProperty", &HexGrid::decorProperty)
        .Property("unit", &HexGrid::unit)
        .Property("buildProperty", &HexGrid::buildProperty)
        .Property("buildingModel", &HexGrid::buildingModel)
        .Property("unitModel", &HexGrid::unitModel)
        .Property("neighbors", &HexGrid::neighbors)
        .Property("chunk2", &HexGrid::chunk2)
        .Property("map", &HexGrid::map)
        .Property("m_MountainModel", &HexGrid::m_MountainModel)
        .Property("editInfo", &HexGrid::editInfo)
        .Property("tile", &HexGrid::tile, &HexGrid::setTile)
        .Property("Color", &HexGrid::Color, &HexGrid::setColor)
        .Property("FowState", &HexGrid::FowState, &HexGrid::setFowState)
        .Property("elevation", &HexGrid::elevation, &HexGrid::setElevation)
        .Property("chunk", &HexGrid::chunk, &HexGrid::setChunk)
        .Property("mountainModel", &HexGrid::mountainModel, &HexGrid::setMountainModel)
        .Property("coord", [](HexGrid& g) { return AliasIn(g, g.m_Coord); });
    // Added apart from the chain above because the chained Property calls there all supply a way
    // to read. A script can write cell.Highlight = true, which calls setHighlight, but has no
    // getter to ask for the current state.
    WriteOnly(reg, grid.info(), "Highlight", "bool", [](HexGrid& g, bool b) { g.setHighlight(b); });
}

// ---- the map -----------------------------------------------------------------------------------

// The map pushes the path's last point further in the caller's own array: an array object of
// points changes in place; a Lua sequence gets its last entry written back.
int32_t ShowPath(HexMap& m, const lua::LuaRef& path) {
    // A Lua table is converted to a vector and needs its last entry written back by hand, while an
    // array object already wraps a C++ vector that can be handed over directly. The two cases are
    // separated here because only the second can be changed in place.
    if (!path.isTable()) {
        const auto a = path.As<lua::Array<Vec3>>();
        // For a writable array the map works on the vector behind the script's object, so the
        // moved last point is visible to the script with no further step.
        if (a.writable) {
            return m.ShowPath(*a.items);
        }
        // An array that may not be written is copied first. The map still gets a vector it can
        // change, and the moved point is dropped with the copy when the function returns.
        std::vector<Vec3> copy = *a.items;
        return m.ShowPath(copy);
    }
    // The conversion builds a separate vector, so whatever the map changes in it stays unknown to
    // the script until it is written back below.
    std::vector<Vec3> points = path.As<std::vector<Vec3>>();
    const int32_t id = m.ShowPath(points);
    // An empty path has no last point: back() on an empty vector is undefined behaviour, and there
    // is no table entry to update. The id from the map is returned all the same.
    if (!points.empty()) {
        lua_State* L = path.state();
        // The order on the Lua stack matters. The table is pushed first and the point on top of
        // it, so the table sits at -2 when lua_rawseti stores the point and pops it. The final
        // lua_pop removes the table and leaves the stack as it was found.
        path.Push(L);
        lua::Stack<Vec3>::Push(L, points.back());
        // Lua sequences count from 1, so the size of the vector is also the index of the last
        // entry: with three points, entry 3 is replaced and entries 1 and 2 are left alone. The
        // raw store bypasses any __newindex metamethod of the table.
        lua_rawseti(L, -2, static_cast<int>(points.size()));
        lua_pop(L, 1);
    }
    return id;
}

void RegisterMap(lua::Registry& reg) {
    // GetGrid has three forms, told apart by their arguments: two integers, a world-space style
    // Vec3, or a HexCoord. Each is wrapped in a lambda because the bare name of an overloaded
    // member function does not say which one is meant. LoadMapCo starts a task and returns nothing
    // to the script, so its return does not mean that the map has been loaded. tileTheme is
    // class-wide, so setting it affects all maps and not just one.
    reg.Class<HexMap>("Ostrel.HexMap")
        .Base<engine::Behaviour>()
        .Static("LoadMapAsync", &HexMap::LoadMapAsync)
        .Static("LoadMiniMapSprite", &HexMap::LoadMiniMapSprite)
        // Starts the load task on this map (what the scripts would run as the map's coroutine).
        .Method("LoadMapCo", [](HexMap& m, const std::string& name) { m.StartTask(m.LoadMapCo(name)); })
        .Method("Init", &HexMap::Init)
        .Method("UpdateEditorDisplay", &HexMap::UpdateEditorDisplay)
        .Method("LoadTileConfig", &HexMap::LoadTileConfig)
        .Method("InitSize", &HexMap::InitSize)
        .Method("ReSetBound", &HexMap::ReSetBound)
        .Method("PositionAtGrid", &HexMap::PositionAtGrid)
        .Method("GetHeightByGrid", &HexMap::GetHeightByGrid)
        .Method("GetHeight", &HexMap::GetHeight)
        .Method("InitMap", &HexMap::InitMap)
        .Method("ReGenGrid", &HexMap::ReGenGrid)
        .Method("GetGrid", [](const HexMap& m, int q, int r) { return m.GetGrid(q, r); })
        .Method("GetGrid", [](const HexMap& m, Vec3 p) { return m.GetGrid(p); })
        .Method("GetGrid", [](const HexMap& m, const HexCoord& c) { return m.GetGrid(c); })
        .Method("GetGridFromOffsetCoord", &HexMap::GetGridFromOffsetCoord)
        .Method("ShowGrid", &HexMap::ShowGrid)
        .Method("SetGridColor", &HexMap::SetGridColor)
        .Method("SetHighlightGrid", &HexMap::SetHighlightGrid)
        .Method("CancelHighlightGrid", &HexMap::CancelHighlightGrid)
        .Method("SetFowState", &HexMap::SetFowState)
        .Method("OnUnitEnterCell", &HexMap::OnUnitEnterCell)
        .Method("OnUnitLeaveCell", &HexMap::OnUnitLeaveCell)
        .Method("GetRaycastGrid", &HexMap::GetRaycastGrid)
        .Method("ShowPath", [](HexMap& m, lua::LuaRef path) { return ShowPath(m, path); })
        .Method("HidePath", &HexMap::HidePath)
        .Method("FindAllBuilding", &HexMap::FindAllBuilding)
        .Method("FindAllArmy", &HexMap::FindAllArmy)
        .Method("GetNewObjectID", &HexMap::GetNewObjectID)
        .Method("NewMap", [](HexMap& m, lua::LuaRef) { m.NewMap(Ostrel::MapProperty{}); }) // does nothing
        .Method("UpdateMiniCamera", &HexMap::UpdateMiniCamera)
        .Method("SaveMap", &HexMap::SaveMap)
        .Method("Upload",
                [](HexMap& m, const std::string& name, const lua::Bytes& content, HexMap::BoolCallback callback) {
                    // The raw content is unwrapped from its lua::Bytes holder for the call. The
                    // callback parameter belongs to this lambda, so it can be moved on instead of
                    // copied.
                    m.Upload(name, content.data, std::move(callback));
                })
        .Property("url", &HexMap::url)
        .Property("tileConfig", &HexMap::tileConfig)
        .StaticProperty(
            "tileTheme", [] { return HexMap::tileTheme(); },
            [](std::shared_ptr<TileTheme> t) { HexMap::tileTheme() = std::move(t); })
        .Property("width", &HexMap::width)
        .Property("length", &HexMap::length)
        .Property("hexTerrain", &HexMap::hexTerrain)
        .Property("defaultFowState", &HexMap::defaultFowState)
        .Property("conditionTemplate", &HexMap::conditionTemplate)
        .Property("theme", &HexMap::theme)
        .Property("chunks", &HexMap::chunks)
        .Property("chunks2", &HexMap::chunks2)
        .Property("grids", &HexMap::grids)
        .Property("worldWidth", &HexMap::worldWidth)
        .Property("worldLength", &HexMap::worldLength)
        .Property("hexWidth", &HexMap::hexWidth)
        .Property("hexLength", &HexMap::hexLength)
        .Property("version", &HexMap::version)
        .Property("hexCoordLayer", &HexMap::hexCoordLayer)
        .Property("hexMeshLayer", &HexMap::hexMeshLayer)
        .Property("hexWaterLayer", &HexMap::hexWaterLayer)
        .Property("hexObjectLayer", &HexMap::hexObjectLayer)
        .Property("hexDecorLayer", &HexMap::hexDecorLayer)
        .Property("config", &HexMap::config)
        .Property("hexGrids", &HexMap::hexGrids)
        .Property("hexChunks", &HexMap::hexChunks)
        .Property("hexTerrainChunks", &HexMap::hexTerrainChunks)
        .Property("frame", &HexMap::frame)
        .Property("hexTerrainChunkPrefab", &HexMap::hexTerrainChunkPrefab)
        .Property("hexCamera", &HexMap::hexCamera)
        .Property("minimapCamera", &HexMap::minimapCamera)
        .Property("zones", &HexMap::zones)
        .Property("points", &HexMap::points)
        .Property("positions", &HexMap::positions)
        .Property("aiInfoList", &HexMap::aiInfoList)
        .Property("teamConditionList", &HexMap::teamConditionList)
        .Property("minimapTexture", &HexMap::minimapTexture)
        .Property("onLoadProgress", &HexMap::onLoadProgress)
        .Property("onLoadComplete", &HexMap::onLoadComplete)
        .Property(
            "mapName", [](const HexMap& m) { return m.mapName(); },
            [](HexMap& m, const std::string& n) { m.setMapName(n); })
        .Property("defaultTile", &HexMap::defaultTile, &HexMap::setDefaultTile)
        .Property("GridShaderData", &HexMap::GridShaderData)
        // Provided by the terrain's map; a map without it does nothing here.
        .Method("RepainAll", &HexMap::RepainAll)
        .Method("RepainTile", &HexMap::RepainTile)
        .Method("UpdateTerrainSplat", &HexMap::UpdateTerrainSplat)
        .Method("UpdateAllMaterial", &HexMap::UpdateAllMaterial)
        .Method("UpdateMaterial", &HexMap::UpdateMaterial)
        .Method("UpdateTheme", &HexMap::UpdateTheme)
        .Method("SetQuality", &HexMap::SetQuality)
        .Method("CreateMountainModel", &HexMap::CreateMountainModel)
        .Method("AddMountain", &HexMap::AddMountain)
        .Method("RemoveMountain", &HexMap::RemoveMountain)
        // A chunk named twice counts once.
        .Method("CreateRenderGrid",
                [](HexMap& m, HexGrid* grid, const std::vector<Ref<HexTerrainChunkBase>>& chunkFilters) {
                    // Collects the distinct chunks in the order of their first appearance. A
                    // filter of A, an empty reference, B and A again becomes A, B.
                    std::vector<Ref<HexTerrainChunkBase>> once;
                    for (const auto& c : chunkFilters) {
                        // The test for an empty reference comes first, so such an entry is neither
                        // compared nor kept. The search through once is linear for each entry,
                        // which is cheap for short filters but grows with the square of the number
                        // of distinct chunks.
                        if (c && std::none_of(once.begin(), once.end(), [&](const auto& o) { return o == c; })) {
                            once.push_back(c);
                        }
                    }
                    // Receives the reduced list and not the caller's. If the filter held nothing
                    // but empty references, the map gets an empty list, exactly as if the script
                    // had passed no chunks at all.
                    m.CreateRenderGrid(grid, once);
                })
        .Static("AlmostEqual", &HexMap::AlmostEqual);

    // Handles of the terrain's components; their members stay with the terrain.
    reg.Class<HexTerrainBase>("Ostrel.HexTerrain").Base<engine::Behaviour>();
    // The C++ type is the base class while the script name leaves out "Base". Scripts get what
    // engine::Behaviour offers on such a handle, and the type can appear in signatures such as the
    // chunk filter of CreateRenderGrid.
    reg.Class<HexTerrainChunkBase>("Ostrel.HexTerrainChunk").Base<engine::Behaviour>();
    reg.Class<HexGridShaderDataBase>("Ostrel.HexGridShaderData").Base<engine::Behaviour>();
    reg.Class<HexMapConfigBase>("Ostrel.HexMapConfig").Base<engine::Behaviour>();
    // Like the other terrain handles, it adds no members here. Cells hand such objects out and
    // take them back through their mountain model properties.
    reg.Class<MountainModelBase>("Ostrel.MountainModel").Base<engine::Behaviour>();
}

// ---- XML ---------------------------------------------------------------------------------------

void RegisterXml(lua::Registry& reg) {
    // A script creates a writer, passes it to the Save method of one or more records, and reads
    // the result with ToString. Calls must be nested properly: attributes go on the innermost open
    // element, and closing with none open throws. Depth is read-only and counts open elements, so
    // after two starts and one end it is 1.
    reg.Class<XmlWriter>("XmlWriter")
        .Ctor<>()
        .Method("WriteStartElement", &XmlWriter::WriteStartElement)
        .Method("WriteAttributeString", &XmlWriter::WriteAttributeString)
        .Method("WriteString", &XmlWriter::WriteString)
        .Method("WriteEndElement", &XmlWriter::WriteEndElement)
        .Method("WriteEndDocument", &XmlWriter::WriteEndDocument)
        .Method("ToString", &XmlWriter::ToString)
        .Property("Depth", &XmlWriter::depth);

    reg.Enum<XmlReader::NodeType>("XmlNodeType")
        .Value("None", XmlReader::NodeType::None)
        .Value("Element", XmlReader::NodeType::Element)
        .Value("EndElement", XmlReader::NodeType::EndElement)
        .Value("Text", XmlReader::NodeType::Text);
    // The constructor takes the whole XML text and parses it at once, so malformed input fails
    // there and not during reading. An element a that holds just an empty element b yields a start
    // for a, a start for b with IsEmptyElement true, and an end for a; a loop that waits for the
    // end of b would run past it. IsStartElement is registered twice because a C++ default
    // argument is not part of the function's type and would be lost through a member pointer.
    reg.Class<XmlReader>("XmlReader")
        .Ctor([](const std::string& text) { return std::make_shared<XmlReader>(text); })
        .Method("Read", &XmlReader::Read)
        .Method("GetAttribute", &XmlReader::GetAttribute)
        .Method("ReadToFollowing", &XmlReader::ReadToFollowing)
        .Method("IsStartElement", [](XmlReader& r) { return r.IsStartElement(); })
        .Method("IsStartElement",
                [](XmlReader& r, const std::string& name) { return r.IsStartElement(name); })
        .Property("EOF", &XmlReader::eof)
        .Property("NodeType", &XmlReader::nodeType)
        .Property("Name", &XmlReader::Name)
        .Property("Value", &XmlReader::Value)
        .Property("IsEmptyElement", &XmlReader::IsEmptyElement)
        .Property("Depth", &XmlReader::Depth)
        .Property("HasAttributes", &XmlReader::HasAttributes);

    // A group of class-wide helpers with no constructor: scripts call them on the class name.
    // GetBuildingPath here is a different function from the one on Ostrel.HexConfig, so the prefix
    // decides which is called.
    reg.Class<EditorConfig>("EditorConfig")
        .Static("ReadInt", &EditorConfig::ReadInt)
        .Static("ReadBool", &EditorConfig::ReadBool)
        .Static("GetBuildingPath", &EditorConfig::GetBuildingPath);
}

// ---- scenario objects --------------------------------------------------------------------------

void RegisterObjects(lua::Registry& reg) {
    // Enum entries, in contrast to the classes filled by Constants further down, which give
    // scripts plain integers for use with integer fields.
    reg.Enum<ObjectType>("Ostrel.ObjectType")
        .Value("Building", ObjectType::Building)
        .Value("Unit", ObjectType::Unit);
    reg.Enum<BuildingType>("Ostrel.BuildingType")
        .Value("City", BuildingType::City)
        .Value("Village", BuildingType::Village)
        .Value("Bridge", BuildingType::Bridge)
        .Value("Pass", BuildingType::Pass)
        .Value("ArcherTower", BuildingType::ArcherTower)
        .Value("Fence", BuildingType::Fence)
        .Value("Material", BuildingType::Material)
        .Value("Mine", BuildingType::Mine);

    // The common part of all placed objects. Clone has two forms: without an argument it returns a
    // new record, and with one it copies that record's values into the object it is called on.
    // UpdateDisplay, Save and Load run the version of the real type, so a unit held as a plain
    // ObjectProperty still writes its own attributes and triggers. Create and LoadObject are the
    // class-wide ways to obtain a record, as no constructor is registered.
    reg.Class<ObjectProperty>("Ostrel.ObjectProperty")
        .Property("id", &ObjectProperty::id)
        .Property("type", &ObjectProperty::type)
        .Property("subType", &ObjectProperty::subType)
        .Property("name", &ObjectProperty::name)
        .Property("modelType", &ObjectProperty::modelType)
        .Method("UpdateDisplay", [](ObjectProperty& p, engine::SceneObject* obj) { p.UpdateDisplay(obj); })
        .Method("Clone", [](const ObjectProperty& p) { return p.Clone(); })
        .Method("Clone",
                [](ObjectProperty& p, const ObjectProperty* o) {
                    // Checked before the pointer is dereferenced for the reference parameter
                    // below. Throwing here leaves the target record unchanged.
                    if (!o) {
                        throw std::invalid_argument("Clone needs a record to copy from");
                    }
                    p.Clone(*o);
                })
        .Method("Save", [](const ObjectProperty& p, XmlWriter& w) { p.Save(w); })
        .Method("Load", [](ObjectProperty& p, XmlReader& r) { p.Load(r); })
        .Static("Create", &ObjectProperty::Create)
        .Static("LoadObject", &ObjectProperty::LoadObject);

    // Inherits the common properties and adds those of a unit. A fresh unit has team 2, enable
    // true and the other flags false. modelPath is held in memory and is not part of the saved
    // record, so a value set by a script is gone after saving and loading.
    reg.Class<UnitProperty>("Ostrel.UnitProperty")
        .Base<ObjectProperty>()
        .Property("dir", &UnitProperty::dir)
        .Property("baseID", &UnitProperty::baseID)
        .Property("isCommander", &UnitProperty::isCommander)
        .Property("team", &UnitProperty::team)
        .Property("enable", &UnitProperty::enable)
        .Property("canDefect", &UnitProperty::canDefect)
        .Property("aiCommandTriggers", &UnitProperty::aiCommandTriggers)
        .Property("modelPath", &UnitProperty::modelPath);
    // Adds no members of its own, but stands between ObjectProperty and the building records
    // below, so each of those reaches the common properties through it.
    reg.Class<BuildingProperty>("Ostrel.BuildingProperty").Base<ObjectProperty>();
    reg.Class<CityProperty>("Ostrel.CityProperty")
        .Base<BuildingProperty>()
        .Property("team", &CityProperty::team)
        .Property("dir", &CityProperty::dir)
        .Property("isMainCity", &CityProperty::isMainCity)
        .Property("flourishing", &CityProperty::flourishing);
    reg.Class<VillageProperty>("Ostrel.VillageProperty")
        .Base<BuildingProperty>()
        .Property("team", &VillageProperty::team)
        .Property("dir", &VillageProperty::dir);
    reg.Class<PassProperty>("Ostrel.PassProperty")
        .Base<BuildingProperty>()
        .Property("team", &PassProperty::team)
        .Property("dir", &PassProperty::dir);
    // The one building record here with a dir but no team. A script that handles buildings of
    // mixed kinds must not assume that team is there. The spelling of the name is what scripts
    // use, so it has to stay as it is.
    reg.Class<BrigeProperty>("Ostrel.BrigeProperty")
        .Base<BuildingProperty>()
        .Property("dir", &BrigeProperty::dir);
    reg.Class<CommonProperty>("Ostrel.CommonProperty")
        .Base<BuildingProperty>()
        .Property("team", &CommonProperty::team)
        .Property("dir", &CommonProperty::dir);
}

// ---- scenario conditions, triggers and positions -----------------------------------------------

template <class C> void RegisterCellSet(lua::Registry& reg, const std::string& name) {
    // Shared registration for point and zone classes, which must offer name, cells, Save, Load and
    // ToString. The word template before Ctor is required, since the type returned by Class
    // depends on C and the compiler would otherwise read the angle bracket as less-than. Reading
    // cells hands out the record's own list, so adding to it changes the record; assigning cells
    // makes the record use the list that was given.
    reg.template Class<C>(name)
        .template Ctor<>()
        .Property(
            "name", [](const C& c) { return c.name; }, [](C& c, const std::string& n) { c.name = n; })
        .Property(
            "cells", [](const C& c) { return c.cells; },
            [](C& c, ListRef<std::shared_ptr<HexCoord>> l) { c.cells = std::move(l); })
        .Method("Save", [](const C& c, XmlWriter& w) { c.Save(w); })
        .Method("Load", [](C& c, XmlReader& r) { c.Load(r); })
        .Method("ToString", [](const C& c) { return c.ToString(); });
}

void RegisterObjectModel(lua::Registry& reg) {
    // Joins a scene object, a cell and a scenario record. Assigning property goes through
    // setProperty and not straight into a field, so whatever that setter does happens for script
    // writes too. CreateBuilding owns its by-value shared_ptr and can therefore move it on.
    reg.Class<ObjectModel>("Ostrel.ObjectModel")
        .Base<engine::Behaviour>()
        .Static("CreateBuilding",
                [](int32_t type, engine::Transform* layer, std::shared_ptr<ObjectProperty> property, int32_t theme) {
                    return ObjectModel::CreateBuilding(type, layer, std::move(property), theme);
                })
        .Static("CreateUnit", &ObjectModel::CreateUnit)
        .Method("UpdateDisplay", &ObjectModel::UpdateDisplay)
        .Property("go", &ObjectModel::go)
        .Property("grid", &ObjectModel::grid)
        .Property("property", &ObjectModel::property, &ObjectModel::setProperty);
}

void RegisterScenario(lua::Registry& reg) {
    // A team condition starts out as Victory, so a script that builds a defeat condition has to
    // set type itself.
    reg.Enum<VictoryOrDefeat>("VictoryOrDefeat")
        .Value("Victory", VictoryOrDefeat::Victory)
        .Value("Defeat", VictoryOrDefeat::Defeat);
    reg.Enum<AIActionType>("AIActionType").Value("ChangeCommand", AIActionType::ChangeCommand);

    using V = VictoryConditionType;
    // These reach scripts as plain integers, matching the integer fields that hold such kinds in
    // the records. The same number means something else in another group, so a value has to be
    // read with the group that belongs to its record.
    Constants<V>(reg, "VictoryConditionType",
                 {{"OccupyTown", V::OccupyTown},
                  {"OccupyNumber", V::OccupyNumber},
                  {"OccupyBuilding", V::OccupyBuilding},
                  {"Survive", V::Survive},
                  {"KillArmy", V::KillArmy},
                  {"KillFlag", V::KillFlag},
                  {"Reach", V::Reach},
                  {"AndGroup", V::AndGroup},
                  {"OrGroup", V::OrGroup},
                  {"ArmyReach", V::ArmyReach},
                  {"BreakBuilding", V::BreakBuilding},
                  {"ReachBuilding", V::ReachBuilding},
                  {"PosReachBuilding", V::PosReachBuilding}});
    using D = DefeatConditionType;
    // AndGroup and OrGroup exist for victory as well, but each is taken from its own class.
    // Scripts should use the name from the matching group and not rely on the two having equal
    // numbers.
    Constants<D>(reg, "DefeatConditionType",
                 {{"LoseArmy", D::LoseArmy},
                  {"LoseBuilding", D::LoseBuilding},
                  {"LoseFlag", D::LoseFlag},
                  {"LoseCommand", D::LoseCommand},
                  {"LoseTown", D::LoseTown},
                  {"OverRound", D::OverRound},
                  {"AndGroup", D::AndGroup},
                  {"OrGroup", D::OrGroup}});
    using TC = TriggerConditionType;
    // Round is 0, which is also the default of a Trigger's conditon field, so a trigger whose
    // condition was not set reads as a Round condition with both values 0.
    Constants<TC>(reg, "TriggerConditionType",
                  {{"Round", TC::Round},
                   {"Reach", TC::Reach},
                   {"ReachPoint", TC::ReachPoint},
                   {"ReachTeam", TC::ReachTeam}});
    using TA = TriggerActionType;
    // Reinforce is 0 and ReinforcePoint is 1. As action defaults to 0 too, an untouched trigger
    // carries the Reinforce action.
    Constants<TA>(reg, "TriggerActionType",
                  {{"Reinforce", TA::Reinforce}, {"ReinforcePoint", TA::ReinforcePoint}});
    using AC = AIConditionType;
    // Has a Round entry of its own, separate from the one in TriggerConditionType; the two belong
    // to different record types and should not be exchanged.
    Constants<AC>(reg, "AIConditionType",
                  {{"Always", AC::Always},
                   {"Revenge", AC::Revenge},
                   {"AfterYou", AC::AfterYou},
                   {"InSight", AC::InSight},
                   {"Injured", AC::Injured},
                   {"Round", AC::Round}});
    using AM = AIAttackMode;
    Constants<AM>(reg, "AIAttackMode",
                  {{"Default", AM::Default},
                   {"Scout", AM::Scout},
                   {"Raid", AM::Raid},
                   {"Rush", AM::Rush},
                   {"Remote", AM::Remote},
                   {"Siege", AM::Siege}});
    using CM = AICommand;
    Constants<CM>(reg, "AICommand",
                  {{"Race", CM::Race},
                   {"Move", CM::Move},
                   {"Follow", CM::Follow},
                   {"Patrol", CM::Patrol},
                   {"Stand", CM::Stand},
                   {"StandStill", CM::StandStill},
                   {"SmartRace", CM::SmartRace}});

    reg.Class<Condition>("Ostrel.Condition")
        .Ctor<>()
        .Property("type", &Condition::type)
        .Property("intValue", &Condition::intValue)
        .Property("intValue2", &Condition::intValue2)
        .Property("intValue3", &Condition::intValue3)
        .Property("conditions", &Condition::conditions)
        .Method("Save", &Condition::Save)
        .Method("Load", &Condition::Load)
        .Method("Clone", &Condition::Clone);
    // The type behind a team condition's conditions list. A script can build one with
    // Ostrel.ConditionList(), fill it and assign it. Since Remove and IndexOf go by object, a
    // separately built condition with equal values is not found; the script has to keep the object
    // it added.
    RegisterList<std::shared_ptr<Condition>>(reg, "Ostrel.ConditionList");

    // Offers Load but no Save, as these records are just read from the scenario XML. The reader
    // must stand on the start of a TeamCondition element when Load is called.
    reg.Class<VictoryOrDefeatTeamCondition>("Ostrel.VictoryOrDefeatTeamCondition")
        .Ctor<>()
        .Property("team", &VictoryOrDefeatTeamCondition::team)
        .Property("type", &VictoryOrDefeatTeamCondition::type)
        .Property("conditions", &VictoryOrDefeatTeamCondition::conditions)
        .Method("Load", &VictoryOrDefeatTeamCondition::Load);
    RegisterList<std::shared_ptr<VictoryOrDefeatTeamCondition>>(reg, "Ostrel.TeamConditionList");

    reg.Class<AIInfo>("AIInfo")
        .Ctor<>()
        .Property("team", &AIInfo::team)
        .Property("group", &AIInfo::group)
        .Property("autoCommand", &AIInfo::autoCommand)
        .Property("initFlag", &AIInfo::initFlag)
        .Property("maxFlag", &AIInfo::maxFlag)
        .Property("incomeFlag", &AIInfo::incomeFlag)
        .Property("type", &AIInfo::type)
        .Property("priority", &AIInfo::priority)
        .Method("Load", &AIInfo::Load);
    RegisterList<std::shared_ptr<AIInfo>>(reg, "AIInfoList");

    // The one list here that holds plain values, so the searching methods compare numbers. On 5,
    // 7, 5, Remove(5) takes out the first 5 and leaves 7, 5, whereas RemoveAt(1) takes out the 7
    // and leaves 5, 5. Mixing the two up gives no error as long as the index is in range.
    RegisterList<int32_t>(reg, "IntList");
    reg.Class<AITrigger>("AITrigger")
        .Ctor<>()
        .Property("type", &AITrigger::type)
        .Property("intValue", &AITrigger::intValue)
        .Property("intValue2", &AITrigger::intValue2)
        .Property("intValue3", &AITrigger::intValue3)
        .Property("armies", &AITrigger::armies)
        .Property("actionType", &AITrigger::actionType)
        .Property("actionSubType", &AITrigger::actionSubType)
        .Property("actionIntValue", &AITrigger::actionIntValue)
        .Property("actionIntValue2", &AITrigger::actionIntValue2)
        .Property("actionIntValue3", &AITrigger::actionIntValue3)
        .Property("actionIntValue4", &AITrigger::actionIntValue4)
        .Method("Init", &AITrigger::Init)
        .Method("Save", &AITrigger::Save)
        .Method("Load", &AITrigger::Load);
    // The list type of a unit's aiCommandTriggers, so a script can make a new list here and assign
    // it to the unit.
    RegisterList<std::shared_ptr<AITrigger>>(reg, "AITriggerList");

    // The spelling conditon matches the C++ fields and is the name scripts must use. Changing it
    // here would break every script that reads or writes these properties. All seven values are
    // plain integers that start at 0.
    reg.Class<Trigger>("Trigger")
        .Ctor<>()
        .Property("conditon", &Trigger::conditon)
        .Property("conditonValue", &Trigger::conditonValue)
        .Property("conditonValue2", &Trigger::conditonValue2)
        .Property("action", &Trigger::action)
        .Property("actionValue", &Trigger::actionValue)
        .Property("actionValue2", &Trigger::actionValue2)
        .Property("actionValue3", &Trigger::actionValue3)
        .Method("Save", &Trigger::Save)
        .Method("Load", &Trigger::Load);

    reg.Class<MapPos>("Ostrel.MapPos")
        .Ctor<>()
        .Property("pos", &MapPos::pos)
        .Property("dir", &MapPos::dir)
        // The position's own coordinate, shared with the record that holds it.
        .Property(
            "cell",
            [](std::shared_ptr<MapPos> p) {
                // p->cell below needs a real record: forming the address of a member through a
                // null pointer is undefined behaviour, and the script would receive a handle to
                // nothing. A thrown error names the cause instead.
                if (!p) {
                    throw std::invalid_argument("no position");
                }
                // The getter takes the record as a shared_ptr so that ownership can be shared: the
                // result points at cell and keeps the whole position alive. Writing x or z through
                // it changes the record. The setter works differently and copies the values, so
                // the coordinate a script assigned stays independent of the record afterwards.
                return std::shared_ptr<HexCoord>(p, &p->cell);
            },
            [](MapPos& p, const HexCoord& c) { p.cell = c; })
        .Method("Save", &MapPos::Save)
        .Method("Load", &MapPos::Load)
        .Method("ToString", &MapPos::ToString);
    RegisterList<std::shared_ptr<MapPos>>(reg, "Ostrel.MapPosList");

    reg.Class<MapPosGroup>("Ostrel.MapPosGroup")
        .Ctor<>()
        .Property("positions", &MapPosGroup::positions)
        .Property("sneakPositions", &MapPosGroup::sneakPositions)
        .Method("Save", &MapPosGroup::Save)
        .Method("Load", &MapPosGroup::Load);
    RegisterList<std::shared_ptr<MapPosGroup>>(reg, "Ostrel.MapPosGroupList");

    // Entries are compared as objects, not by their x and z. Contains with a freshly made
    // coordinate gives false even when the list holds one with the same numbers; to search by
    // position, a script has to go through the entries and call Equals on each.
    RegisterList<std::shared_ptr<HexCoord>>(reg, "Ostrel.HexCoordList");
    // Points and zones get the same members from one template, so a change there reaches both.
    // Their script names have no Ostrel prefix, unlike the coordinate list they use for cells.
    RegisterCellSet<MapPoint>(reg, "MapPoint");
    RegisterCellSet<MapZone>(reg, "MapZone");
    RegisterList<std::shared_ptr<MapPoint>>(reg, "MapPointList");
    RegisterList<std::shared_ptr<MapZone>>(reg, "MapZoneList");
}

} // namespace

// The entry point for the whole hex map binding. The helpers above sit in an unnamed namespace and
// cannot be called from another source file, so a new group of classes has to be added to this
// sequence to reach the scripts. All steps write into the same registry, and an exception in one
// leaves the later groups unregistered.
void RegisterHexmap(lua::Registry& reg) {
    RegisterGeometry(reg);
    RegisterXml(reg);
    RegisterCells(reg);
    RegisterObjects(reg);
    RegisterObjectModel(reg);
    RegisterScenario(reg);
    RegisterMap(reg);
}
