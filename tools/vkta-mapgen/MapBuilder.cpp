/*
 * Turns a parsed map description into a live HexMap tree, then stores that tree and two pictures
 * of it as files. BuildMap drives it in one fixed order: skeleton, cells, tiles, a first engine
 * step, elevations, mountains and water, scenario, building displays, settling, output. The map
 * object carries the state from step to step, and the later steps read what the earlier ones put
 * in its cells. Failures travel as exceptions to BuildMap's single catch, which destroys the tree
 * and turns the reason into a line of text and an exit code.
 */
#include "MapBuilder.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include <pugixml.hpp>

#include "KitFiles.h"
#include "PackedBundles.h"
#include "MapPictures.h"
#include "MapSkeleton.h"
#include "TerrainSteps.h"
#include "bundles/BundlesTypes.h"
#include "bundles/ResourceManager.h"
#include "engine/assets/Material.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/ObjectTemplate.h"
#include "hexmap/AIInfo.h"
#include "hexmap/BuildingProperty.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexGridChunk.h"
#include "hexmap/HexMap.h"
#include "hexmap/MapAssetLoader.h"
#include "hexmap/MapPoint.h"
#include "hexmap/MapPosGroup.h"
#include "hexmap/MapZone.h"
#include "hexmap/ObjectModel.h"
#include "hexmap/ObjectProperty.h"
#include "hexmap/ResourceManagerAssetLoader.h"
#include "hexmap/UnitProperty.h"
#include "hexmap/VictoryOrDefeatTeamCondition.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"

namespace fs = std::filesystem;

namespace mapgen {
namespace {

// Upper bound on the settling loop in BuildMap. At 1/60 s per step, 600 steps are 10 seconds of
// engine time, however long they take on the clock.
constexpr int kMaxSettleFrames = 600;

std::string Lower(std::string s) {
    for (char& c : s) {
        // The detour through unsigned char matters: tolower is undefined for negative values other
        // than EOF, which a plain char may hold for bytes above 127.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// One element's own text, for a reader that starts on it.
std::string Outer(const pugi::xml_node& n) {
    std::ostringstream s;
    // Raw format adds no indentation or line breaks, so the reader meets no whitespace that the
    // scenario did not have.
    n.print(s, "", pugi::format_raw);
    return s.str();
}
XmlReader ReaderOn(const pugi::xml_node& n) {
    XmlReader r(Outer(n));
    // The first Read moves onto the element itself. The Load functions are handed a reader already
    // standing there, so they must not be given a fresh one.
    if (!r.Read()) {
        throw std::runtime_error("an empty scenario element");
    }
    return r;
}
int Attr(const pugi::xml_node& n, const char* name) {
    // A missing attribute is an error of its own, not a silent zero: pugixml returns an empty
    // handle whose value would read as an empty text.
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) {
        throw std::runtime_error(std::string("a scenario Cell has no \"") + name + "\"");
    }
    return XmlValue::ParseInt(a.value(), name);
}

void Step() {
    // The step length is fixed and not measured, so the engine time that passes during a build
    // depends only on the number of steps.
    engine::Engine::Current()->Step(1.0f / 60.0f);
}

} // namespace

void PlaceBuildings(Ostrel::HexMap& map) {
    for (int row = 0; row < map.length; ++row) {
        for (int col = 0; col < map.width; ++col) {
            // Cells lie row by row: on a map 12 wide, column 3 of row 2 is index 2 * 12 + 3 = 27.
            Ostrel::HexGrid* g = map.grids[static_cast<size_t>(row * map.width + col)].get();
            if (!g || !g->buildProperty) {
                continue;
            }
            Ostrel::ObjectModel* model = Ostrel::ObjectModel::CreateBuilding(
                g->buildProperty->subType, map.hexObjectLayer.get(), g->buildProperty, map.theme);
            model->transform()->setPosition(map.PositionAtGrid(col, row));
            // `grid` and `buildingModel` are plain pointers to each other; both are set here so
            // that either side can reach the other.
            model->grid = g;
            g->buildingModel = model;
        }
    }
}

void ApplyScenario(Ostrel::HexMap& map, const std::string& xml) {
    // A description without a scenario is valid and leaves the map as it is.
    if (xml.empty()) {
        return;
    }
    pugi::xml_document doc;
    // Without the doctype flag, a DOCTYPE declaration is skipped and leaves no node in the tree.
    const pugi::xml_parse_result parsed = doc.load_string(xml.c_str(), pugi::parse_default & ~pugi::parse_doctype);
    if (!parsed) {
        throw std::runtime_error(std::string("the scenario is not XML: ") + parsed.description());
    }
    const pugi::xml_node root = doc.child("Scenario");
    if (!root) {
        throw std::runtime_error("the scenario's root must be \"Scenario\"");
    }
    // Elements take effect in document order, and an exception midway leaves the earlier ones
    // applied. The caller has to discard the map then, as BuildMap does.
    for (const pugi::xml_node& n : root.children()) {
        // Stray text between the elements is skipped; only an element with an unknown name is an
        // error.
        if (n.type() != pugi::node_element) {
            continue;
        }
        const std::string kind = n.name();
        if (kind == "Cell") {
            // The offset coordinate is (column, row), in that order.
            Ostrel::HexGrid* g = map.GetGridFromOffsetCoord(
                engine::Vec2(static_cast<float>(Attr(n, "col")), static_cast<float>(Attr(n, "row"))));
            const pugi::xml_node p = n.child("Property");
            // Both conditions are checked before the Property is read, because the record goes
            // straight into the cell.
            if (!g || !p) {
                throw std::runtime_error("a scenario Cell lies outside the map or has no Property");
            }
            XmlReader r = ReaderOn(p);
            // The concrete type of the loaded record, not an attribute of the Cell, decides
            // whether it becomes the cell's unit or its building. A null record fails both casts
            // and ends in the throw.
            const auto record = Ostrel::ObjectProperty::LoadObject(r);
            if (auto unit = std::dynamic_pointer_cast<Ostrel::UnitProperty>(record)) {
                g->SetUnit(std::move(unit));
            } else if (auto building = std::dynamic_pointer_cast<Ostrel::BuildingProperty>(record)) {
                g->SetBuilding(std::move(building));
            } else {
                throw std::runtime_error("a scenario Property is neither a unit nor a building");
            }
        } else if (kind == "TeamCondition") {
            XmlReader r = ReaderOn(n);
            auto c = std::make_shared<Ostrel::VictoryOrDefeatTeamCondition>();
            c->Load(r);
            // Like the other list elements below, conditions are appended to whatever the list
            // already holds; nothing is cleared or checked for duplicates.
            map.teamConditionList->push_back(std::move(c));
        } else if (kind == "PositionGroup") {
            XmlReader r = ReaderOn(n);
            auto c = std::make_shared<Ostrel::MapPosGroup>();
            c->Load(r);
            map.positions->push_back(std::move(c));
        } else if (kind == "Point") {
            XmlReader r = ReaderOn(n);
            auto c = std::make_shared<MapPoint>();
            c->Load(r);
            map.points->push_back(std::move(c));
        } else if (kind == "Zone") {
            XmlReader r = ReaderOn(n);
            auto c = std::make_shared<MapZone>();
            c->Load(r);
            map.zones->push_back(std::move(c));
        } else if (kind == "AIInfo") {
            XmlReader r = ReaderOn(n);
            auto c = std::make_shared<AIInfo>();
            c->Load(r);
            map.aiInfoList->push_back(std::move(c));
        } else {
            throw std::runtime_error("unknown scenario element \"" + kind + "\"");
        }
    }
}

int BuildMap(const MapDescription& d, const std::string& out, const std::string& bundlesDir, std::ostream& err) {
    // Declared outside the try so that the catch can destroy a half-built tree. It stays null
    // until MakeMapSkeleton returns.
    engine::SceneObject* root = nullptr;
    // The build runs the map's authoring paths: the engine is not playing while it lasts.
    struct NotPlaying {
        // The member initialiser runs before the constructor's body, so `was` holds the setting
        // from before the build and every way out of the function restores it.
        bool was = engine::Application::settings().isPlaying;
        NotPlaying() { engine::Application::settings().isPlaying = false; }
        ~NotPlaying() { engine::Application::settings().isPlaying = was; }
    } notPlaying;
    // The shared catalogue list and piece tables come from this build's bundles, never from an
    // earlier build in the same process, and do not outlive them.
    struct FreshTables {
        FreshTables() { Reset(); }
        ~FreshTables() { Reset(); }
        static void Reset() {
            Ostrel::HexMap::tileTheme().reset();
            Ostrel::HexMap::cliffConfig().reset();
            Ostrel::HexMap::mountainConfig().reset();
        }
    } freshTables;
    try {
        // Has to exist before the first load below, and lives to the end of the try block, so a
        // successful build destroys the tree while the bundles are still there.
        PackedBundles bundles(bundlesDir);
        Ostrel::MapAssetLoader& loader = Ostrel::MapAssetLoader::Current();
        const auto chunkTemplate = loader.LoadTemplate("battle-terrain", "HexTerrainChunk");
        if (!chunkTemplate) {
            throw std::runtime_error("\"battle-terrain\" has no \"HexTerrainChunk\"");
        }
        const auto waterPlane = loader.LoadTemplate("battle-terrain", "WaterPlane");
        FrameMaterials frame;
        frame.lr = loader.Load<engine::Material>("battle-terrain", "FrameLR");
        frame.tb = loader.Load<engine::Material>("battle-terrain", "FrameTB");
        frame.corner = loader.Load<engine::Material>("battle-terrain", "FrameCorner");

        // 1. The skeleton and the fields.
        root = MakeMapSkeleton(frame);
        auto* map = root->GetComponent<Ostrel::HexMap>();
        // The map component prepares itself while the skeleton is made. Everything below relies on
        // that setup, so the build stops here if it did not finish.
        if (!map || !map->setUpDone()) {
            throw std::runtime_error("the map did not set itself up");
        }
        map->setMapName(d.name);
        // The size has to be set before InitSize and InitMap, which take no arguments and work
        // from the map's own fields.
        map->width = d.width;
        map->length = d.length;
        map->m_DefaultTile = d.defaultTile;
        map->defaultFowState = d.defaultFowState;
        map->theme = d.theme;
        map->conditionTemplate = d.conditionTemplate;
        map->hexTerrainChunkPrefab = chunkTemplate;
        if (!map->tileConfig) {
            throw std::runtime_error("the map found no tile catalogue in \"config\"");
        }
        // 2-3. Cells, chunks and the fog texture.
        map->InitSize();
        map->InitMap();
        if (map->gridShaderData) {
            map->gridShaderData->Initialize(map->width, map->length, map);
        }
        // 4. Tiles.
        for (int row = 0; row < d.length; ++row) {
            for (int col = 0; col < d.width; ++col) {
                // An id the catalogue does not know stops the build with its number; no cell falls
                // back to the default tile.
                const auto tile = map->tileConfig->TryGetTileByIndex(d.TileAt(col, row));
                if (!tile) {
                    throw std::runtime_error("the catalogue has no tile " + std::to_string(d.TileAt(col, row)));
                }
                map->grids[static_cast<size_t>(row * d.width + col)]->setTile(tile);
            }
        }
        // 5. The chunks' first rebuild must come before any elevation change.
        Step();
        // 6. Elevations.
        for (int row = 0; row < d.length; ++row) {
            for (int col = 0; col < d.width; ++col) {
                Ostrel::HexGrid* g = map->grids[static_cast<size_t>(row * d.width + col)].get();
                const auto tile = g->tile();
                // Dry cells at 0 are left alone, but a water cell gets its elevation set even when
                // it is 0. With "." on both, a G cell is skipped and an O cell is not.
                if (d.ElevationAt(col, row) != 0 || (tile && tile->isWater)) {
                    g->setElevation(d.ElevationAt(col, row));
                }
            }
        }
        // 7-8. Mountains and water.
        PlaceMountains(*map);
        PlaceWater(*map, waterPlane);
        // 9. The overlay reads the heights when it makes its cell objects.
        for (const auto& chunk : map->chunks) {
            if (chunk) {
                chunk->ProcessHexMesh();
            }
        }
        // 10-11. Scenario with its building displays, then the splat weights.
        ApplyScenario(*map, d.scenario);
        PlaceBuildings(*map);
        map->RepainAll();
        // 12. Let the terrain finish what it deferred to the end of a frame.
        std::string pending = PendingWork(*map);
        // The state is read again after each step, so a settled map takes no step at all, and one
        // that settles on the 600th step still passes the check below.
        for (int frames = 0; !pending.empty() && frames < kMaxSettleFrames; ++frames) {
            Step();
            pending = PendingWork(*map);
        }
        if (!pending.empty()) {
            throw std::runtime_error("still pending after " + std::to_string(kMaxSettleFrames) + " frames: " + pending);
        }
        // 13. Pictures, then the stored tree without the catalogue.
        const auto preview = DrawPreview(*map);
        const auto mini = DrawMini(*preview);
        map->tileConfig.reset();
        // The tree is captured only now, so it includes the scenario, the displays and the settled
        // terrain.
        const auto tpl = engine::ObjectTemplate::FromObject(*root);
        KitFiles files(out);
        // Only the folder is lower-cased; the files keep the name's own case. "Demo" gives
        // map-demo/Demo_scene.prefab.
        const fs::path folder = "map-" + Lower(d.name);
        // A failed write throws into the catch below. Files written before it stay on disk, as
        // each one is replaced on its own.
        files.Write(folder / (d.name + "_scene.prefab"), tpl->ToText());
        files.Write(folder / (d.name + "_preview.png"), EncodePng(*preview));
        files.Write(folder / (d.name + "_mini.png"), EncodePng(*mini));
        engine::Engine::DestroyImmediate(root);
        return 0;
    } catch (const std::exception& e) {
        // Null when the failure came before the skeleton existed, for example from a missing chunk
        // template.
        if (root) {
            engine::Engine::DestroyImmediate(root);
        }
        err << "vkta-mapgen: " << d.name << ": " << e.what() << "\n";
        return 1;
    }
}

} // namespace mapgen
