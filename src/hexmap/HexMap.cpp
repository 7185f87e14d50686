/*
 * Builds, loads and queries a hex board whose cells are grouped into 4 x 4 chunks for overlay and
 * terrain. LoadMapAsync instantiates a template, whose Awake picks the tile catalogue, finds the
 * child layers and sets the camera bounds, then starts a task that preloads assets. A board built
 * from nothing needs InitLayer, InitSize and InitMap in that order, as each uses members the one
 * before it set. Look-ups turn axial, offset or world coordinates into an index of the row-major
 * `grids` list. The theme and the cliff and mountain tables are shared by all maps through one
 * static record.
 */
#include "hexmap/HexMap.h"

#include <cmath>
#include <stdexcept>

#include "common/Util.h"
#include "engine/assets/AudioClip.h"
#include "engine/bundle/StoredAssetTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexGridChunk.h"
#include "hexmap/HexMeshChunkBase.h"
#include "hexmap/HexTerrainChunkBase.h"
#include "hexmap/MapAssetLoader.h"

namespace Ostrel {

namespace {

// Three cell widths and three outer radii: how far inside the board the camera rig must stay.
constexpr float kBoundInsetX = 51.96152f;
constexpr float kBoundInsetZ = 30.0f;

// One record for the whole process, not one per map. The accessors below return references into
// it, so an assignment made by one map is seen by the next.
struct Statics {
    std::shared_ptr<TileTheme> tileTheme;
    std::shared_ptr<engine::Asset> cliffConfig;
    std::shared_ptr<engine::Asset> mountainConfig;
    std::string defaultUrl = VKTA_MAP_UPLOAD_URL;
};

// Built on first use and never freed. A reset overwrites the record in place, which drops the
// shared assets and restores the default address without moving the object callers may hold
// references to.
Statics& S() {
    static Statics* s = [] {
        engine::Engine::AddResetHook([] { S() = Statics(); });
        return new Statics();
    }();
    return *s;
}

// Changes only the letters A to Z; other bytes, such as those of a UTF-8 name, pass through
// unchanged and do not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// Only the bundle name is lowered. Assets inside keep the caller's spelling: "Delta" is looked up
// as "Delta_scene" in the bundle "map-delta".
std::string MapBundle(const std::string& name) {
    return "map-" + Lower(name);
}

// A new component of the type registered under `typeName` (the real one once its code registered
// it), or of the stand-in type when the registered one is missing or of another kind.
template <class Base> Base* AddRegistered(engine::SceneObject* o, const std::string& typeName) {
    if (const engine::ComponentType* t = engine::ComponentTypes::Find(typeName)) {
        std::shared_ptr<engine::Component> c = t->make();
        // The kind is tested before the component is attached, so a registered type that does not
        // derive from Base is dropped here and never ends up on the object.
        if (dynamic_cast<Base*>(c.get())) {
            return dynamic_cast<Base*>(o->AddComponent(std::move(c)));
        }
    }
    return o->AddComponent<Base>();
}

// The first registration of a name wins, so a derived type already registered under it is kept and
// repeated calls change nothing.
template <class T> void RegisterIfAbsent(const std::string& name) {
    if (!engine::ComponentTypes::Find(name)) {
        engine::ComponentTypes::Register<T>(name);
    }
}

// Looks one level down only and returns the first match, or null. An object of the same name
// deeper in the tree is not found.
engine::Transform* DirectChild(engine::Transform* parent, const std::string& name) {
    for (engine::Transform* c : parent->children()) {
        if (c->sceneObject() && c->sceneObject()->name() == name) {
            return c;
        }
    }
    return nullptr;
}


} // namespace

std::shared_ptr<TileTheme>& HexMap::tileTheme() {
    return S().tileTheme;
}

std::shared_ptr<engine::Asset>& HexMap::cliffConfig() {
    return S().cliffConfig;
}

std::shared_ptr<engine::Asset>& HexMap::mountainConfig() {
    return S().mountainConfig;
}

std::string& HexMap::DefaultUrl() {
    return S().defaultUrl;
}

namespace {

// Engine components a map template holds, for as long as the engine registers none of its own: the
// box collider with its shape, the cameras with their projection, lights with their settings.
void RegisterEngineTypesIfAbsent() {
    if (!engine::ComponentTypes::Find("BoxCollider")) {
        engine::ComponentType t;
        t.name = "BoxCollider";
        t.type = typeid(engine::BoxCollider);
        t.make = [] { return std::shared_ptr<engine::Component>(std::make_shared<engine::BoxCollider>()); };
        t.visit = [](engine::Component& c, engine::FieldVisitor& v) {
            auto& box = static_cast<engine::BoxCollider&>(c);
            // The collider is reached through getters and setters, so the visitor works on local
            // copies that are written back afterwards. They start from the current values, so a
            // field the visitor leaves alone keeps its value.
            engine::Vec3 center = box.center();
            engine::Vec3 size = box.size();
            v.Field("center", center);
            v.Field("size", size);
            box.setCenter(center);
            box.setSize(size);
        };
        t.getEnabled = [](const engine::Component& c) {
            return static_cast<const engine::BoxCollider&>(c).enabled();
        };
        t.setEnabled = [](engine::Component& c, bool e) {
            static_cast<engine::BoxCollider&>(c).setEnabled(e);
        };
        engine::ComponentTypes::Register(std::move(t));
    }
    if (!engine::ComponentTypes::Find("Camera")) {
        engine::ComponentType t;
        t.name = "Camera";
        t.type = typeid(engine::Camera);
        t.make = [] { return std::shared_ptr<engine::Component>(std::make_shared<engine::Camera>()); };
        t.visit = [](engine::Component& c, engine::FieldVisitor& v) {
            auto& cam = static_cast<engine::Camera&>(c);
            // Same copy, visit and write-back scheme as for the box collider. The aspect ratio is
            // not among the visited values; for the minimap camera UpdateMiniCamera derives it
            // from the board size.
            bool ortho = cam.orthographic();
            float size = cam.orthographicSize();
            float fov = cam.fieldOfView();
            float nearPlane = cam.nearClipPlane();
            float farPlane = cam.farClipPlane();
            float depth = cam.depth();
            v.Field("orthographic", ortho);
            v.Field("orthographicSize", size);
            v.Field("fieldOfView", fov);
            v.Field("nearClipPlane", nearPlane);
            v.Field("farClipPlane", farPlane);
            v.Field("depth", depth);
            cam.setOrthographic(ortho);
            cam.setOrthographicSize(size);
            cam.setFieldOfView(fov);
            cam.setNearClipPlane(nearPlane);
            cam.setFarClipPlane(farPlane);
            cam.setDepth(depth);
        };
        t.getEnabled = [](const engine::Component& c) {
            return static_cast<const engine::Camera&>(c).enabled();
        };
        t.setEnabled = [](engine::Component& c, bool e) { static_cast<engine::Camera&>(c).setEnabled(e); };
        engine::ComponentTypes::Register(std::move(t));
    }
    RegisterIfAbsent<engine::Light>("Light");
}

} // namespace

// Each registration is guarded by a look-up, so this may be called repeatedly. The names must
// match those passed to AddRegistered, which otherwise falls back to the plain base type.
void HexMap::RegisterTypes() {
    RegisterEngineTypesIfAbsent();
    // The catalogues come from the bundle "config" as stored assets.
    if (!engine::StoredAssetTypes::Find("Ostrel.TileConfig")) {
        engine::StoredAssetTypes::Register<TileConfig>("Ostrel.TileConfig");
    }
    if (!engine::StoredAssetTypes::Find("Ostrel.TileTheme")) {
        engine::StoredAssetTypes::Register<TileTheme>("Ostrel.TileTheme");
    }
    RegisterIfAbsent<HexCameraBase>("Ostrel.HexCamera");
    RegisterIfAbsent<HexMapConfigBase>("Ostrel.HexMapConfig");
    RegisterIfAbsent<HexGridShaderDataBase>("Ostrel.HexGridShaderData");
    RegisterIfAbsent<HexTerrainBase>("Ostrel.HexTerrain");
    RegisterIfAbsent<HexTerrainChunkBase>("Ostrel.HexTerrainChunk");
    RegisterIfAbsent<HexMeshChunkBase>("Ostrel.HexMeshChunk");
}

// ---------------------------------------------------------------------------------------------
// Creation and set-up

void HexMap::Awake() {
    lines.clear();
    // The shared tables the cliff and mountain code read; a missing one stays missing and those
    // steps are skipped there.
    MapAssetLoader& loader = MapAssetLoader::Current();
    // Loaded only while the shared slot is empty, so later maps reuse the table, and a load that
    // gave nothing is tried again by the next map.
    if (!cliffConfig()) {
        cliffConfig() = loader.Load("config", "Ostrel.CliffConfig", engine::AssetTypeFilter::Any());
    }
    if (!mountainConfig()) {
        mountainConfig() = loader.Load("config", "Ostrel.MountainConfig", engine::AssetTypeFilter::Any());
    }
    // Init has to come first: it finds the camera rig through InitLayer, and ReSetBound throws
    // without one.
    Init();
    ReSetBound();
    // Set last, so an exception in any step above leaves it false. LoadMapAsync reads it to tell a
    // finished map from one that stopped halfway.
    setUpDone_ = true;
}

void HexMap::OnDestroy() {
    // Outside play mode the shared theme is kept, so destroying one map there does not force the
    // next to load it again.
    if (engine::Application::isPlaying()) {
        tileTheme().reset();
        tileConfig.reset();
    }
}

void HexMap::Init() {
    // The terrain is looked up afresh and replaces the stored link. The order below matters too:
    // the per-cell refresh further down needs the `gridShaderData` that InitLayer sets.
    hexTerrain = GetComponentInChildren<HexTerrainBase>();
    LoadTileConfig();
    InitLayer();
    UpdateAllMaterial();
    // Outside play mode set-up ends here, so the cells keep their stored colour and fog state and
    // the lights their own shadow settings.
    if (!engine::Application::isPlaying()) {
        return;
    }
    const engine::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (const auto& ref : grids) {
        HexGrid* g = ref.get();
        if (!g) {
            continue;
        }
        // The colour goes straight into the member and then to the overlay chunk, if the cell has
        // one. On a map whose `grids` list is still empty the loop does nothing.
        g->m_Color = white;
        if (HexGridChunk* c = g->chunk()) {
            c->ChangeGridColor(g, white);
        }
        g->SetFowState(static_cast<FogState>(defaultFowState));
        if (HexGridShaderDataBase* d = gridShaderData.get()) {
            d->RefreshCanPass(g);
        }
    }
    if (engine::SceneObject* o = sceneObject()) {
        // Covers lights on the map object and below it; point lights and other kinds keep their
        // settings.
        for (engine::Light* l : o->GetComponentsInChildren<engine::Light>()) {
            if (l->type() == engine::LightType::Directional) {
                l->setShadowStrength(0.7f);
                l->setShadows(engine::LightShadows::Soft);
            }
        }
    }
}

void HexMap::LoadTileConfig() {
    std::shared_ptr<TileTheme>& shared = tileTheme();
    if (!shared) {
        shared = TileTheme::Load();
        // An empty theme list gets one default catalogue, so theme 0 can still be resolved. With
        // that single entry, theme 1 fails the range check below and throws.
        if (!shared->allThemes || shared->allThemes->empty()) {
            shared->AddTheme(TileConfig::Load(""));
        }
    }
    // A catalogue already linked to the map takes precedence, and then `theme` is neither used nor
    // checked.
    if (!tileConfig) {
        const auto& all = shared->allThemes;
        if (!all || theme < 0 || static_cast<size_t>(theme) >= all->size()) {
            throw std::out_of_range("HexMap.LoadTileConfig: theme " + std::to_string(theme) +
                                    " out of range");
        }
        tileConfig = (*all)[static_cast<size_t>(theme)];
    }
    // The theme is a shared asset of a bundle that stays loaded: only this reference goes, the list
    // inside it stays for the next map.
    if (engine::Application::isPlaying()) {
        shared.reset();
    }
}

// Finds the layers by name among the map's direct children, replacing whatever links the members
// held. Three children with their components are required and throw when absent; the others may
// stay null, and their users must check. InitMap, for example, refuses to run without "HexGrids",
// "HexChunks" and "HexTerrainChunks".
void HexMap::InitLayer() {
    engine::Transform* t = transform();
    const auto find = [&](const char* name) { return DirectChild(t, name); };
    const auto require = [&](const char* name) {
        engine::Transform* c = find(name);
        if (!c) {
            throw std::runtime_error(std::string("HexMap.InitLayer: the map has no child \"") + name + "\"");
        }
        return c;
    };
    hexCoordLayer = find("HexCoordLayer");
    hexMeshLayer = find("HexMeshLayer");
    hexWaterLayer = find("HexWaterLayer");
    hexObjectLayer = find("HexObjectLayer");
    hexDecorLayer = find("HexDecorLayer");
    minimapCamera = require("MinimapCamera")->GetComponent<engine::Camera>();
    config = require("HexMapConfig")->GetComponent<HexMapConfigBase>();
    hexGrids = find("HexGrids");
    hexChunks = find("HexChunks");
    hexTerrainChunks = find("HexTerrainChunks");
    frame = find("Frame");
    hexCamera = require("HexCamera")->GetComponent<HexCameraBase>();
    // `require` proves only that the child exists. This second test catches a child that lacks the
    // expected component, so later code may rely on all three links after set-up.
    if (!minimapCamera || !config || !hexCamera) {
        throw std::runtime_error(
            "HexMap.InitLayer: \"MinimapCamera\", \"HexMapConfig\" or \"HexCamera\" lacks "
            "its component");
    }
    // Existing collections are kept, because Visit may already have filled them with the map's
    // stored entries.
    if (!cliffMeshs) {
        cliffMeshs = std::make_shared<DictionaryCliffMesh>();
    }
    if (!mountainMeshs) {
        mountainMeshs = std::make_shared<HashSetMountain>();
    }
    // The guard makes Initialize run once per map, with the size held at that moment, so `width`
    // and `length` must be set before the first call. A component already on the object is
    // preferred over a new one.
    if (!gridShaderData) {
        HexGridShaderDataBase* d = GetComponent<HexGridShaderDataBase>();
        if (!d) {
            d = AddRegistered<HexGridShaderDataBase>(sceneObject(), "Ostrel.HexGridShaderData");
        }
        gridShaderData = d;
        d->Initialize(width, length, this);
    }
}

void HexMap::ReSetBound() {
    HexCameraBase* rig = hexCamera.get();
    if (!rig) {
        throw std::runtime_error("HexMap.ReSetBound: the map has no camera rig");
    }
    // The rig may move in a rectangle inset on all four sides. A world 400 wide allows x from
    // 51.96 to 348.04, and one 300 long allows z from 30 to 270.
    rig->SetBound(engine::Vec3(kBoundInsetX, 0.0f, kBoundInsetZ),
                  engine::Vec3(worldWidth - kBoundInsetX, 0.0f, worldLength - kBoundInsetZ));
}

// Derives all sizes from `width` and `length`, then moves everything that depends on them. Call it
// after each change of size and before InitMap, which divides `worldWidth` by `worldLength`.
void HexMap::InitSize() {
    // Odd rows sit half a cell to the right, hence the extra half cell: 8 columns of 17.32 give
    // 138.56 + 8.66 = 147.22.
    hexWidth = static_cast<float>(width) * HexConfig::ir * 2.0f + HexConfig::ir;
    // Rows overlap, so each adds 1.5 outer radii, and the last one needs half a radius more. With
    // a radius of 10, 8 rows give 120 + 5 = 125.
    hexLength = static_cast<float>(length) * HexConfig::or_ * 3.0f * 0.5f + 5.0f;
    worldWidth = hexWidth + HexConfig::columnStep;
    worldLength = hexLength + HexConfig::columnStep;
    UpdateFrame(frame.get());
    if (engine::Camera* cam = minimapCamera.get()) {
        engine::Transform* ct = cam->transform();
        // Only x and z are centred on the board; the camera keeps the height it was given.
        ct->setPosition(engine::Vec3(worldWidth / 2.0f, ct->position().y, worldLength / 2.0f));
    }
    UpdateMiniCamera();
    auto* box = GetComponent<engine::BoxCollider>();
    if (!box) {
        box = sceneObject()->AddComponent<engine::BoxCollider>();
    }
    // A flat slab over the whole board, from y 2.5 to 3.5 in the object's own space, for physics
    // rays such as the one in GetRaycastGrid to hit. An existing collider is resized, so repeated
    // calls do not stack up colliders.
    box->setCenter(engine::Vec3(worldWidth / 2.0f, 3.0f, worldLength / 2.0f));
    box->setSize(engine::Vec3(worldWidth, 1.0f, worldLength));
    ReSetBound();
}

void HexMap::UpdateMiniCamera() {
    engine::Camera* cam = minimapCamera.get();
    if (!cam) {
        throw std::runtime_error("HexMap.UpdateMiniCamera: the map has no minimap camera");
    }
    // The orthographic size is half the visible height, and the aspect widens it to fit. A world
    // of 300 x 200 gives size 100 and aspect 1.5, which shows exactly 300 x 200.
    cam->setOrthographicSize(worldLength / 2.0f);
    cam->setAspect(worldWidth / worldLength);
}

void HexMap::InitMap() {
    constexpr int cw4 = HexConfig::chunkWidth;
    constexpr int ch4 = HexConfig::chunkHeight;
    // Every chunk has 16 slots to fill, so both sides must divide evenly: 12 x 8 passes, 10 x 8
    // throws. The check runs before anything is created.
    if (width <= 0 || length <= 0 || width % cw4 != 0 || length % ch4 != 0) {
        throw std::invalid_argument("HexMap.InitMap: " + std::to_string(width) + " x " +
                                    std::to_string(length) + " is not a positive multiple of 4 x 4");
    }
    if (!hexGrids || !hexChunks || !hexTerrainChunks) {
        throw std::runtime_error("HexMap.InitMap: the map lacks \"HexGrids\", \"HexChunks\" or "
                                 "\"HexTerrainChunks\"");
    }
    const int cw = width / cw4;
    const int cl = length / ch4;

    // Chunks are stored row by row, `z * cw + x`. The cell loop further down computes the same
    // index, and `chunks2` uses it too, so the three places must change together.
    chunks.assign(static_cast<size_t>(cw * cl), engine::Ref<HexGridChunk>());
    for (int z = 0; z < cl; ++z) {
        for (int x = 0; x < cw; ++x) {
            auto* o = engine::SceneObject::Create("chunk_" + std::to_string(x) + "_" + std::to_string(z));
            o->transform()->SetParent(hexChunks.get(), false);
            auto* chunk = o->AddComponent<HexGridChunk>();
            chunk->map = this;
            // A map built here has no stored overlay to link, so each chunk gets a new one.
            auto* meshObject = engine::SceneObject::Create("HexMeshChunk");
            // Overlay meshes go under the shared mesh layer if the map has one, otherwise under
            // their own chunk.
            meshObject->transform()->SetParent(hexMeshLayer ? hexMeshLayer.get() : o->transform(), false);
            HexMeshChunkBase* mesh = AddRegistered<HexMeshChunkBase>(meshObject, "Ostrel.HexMeshChunk");
            mesh->Init(this);
            chunk->hexMeshChunk = mesh;
            chunks[static_cast<size_t>(z * cw + x)] = chunk;
        }
    }

    // The terrain component must exist before the terrain chunks, since each of them is handed a
    // pointer to it in the next loop.
    HexTerrainBase* terrain =
        AddRegistered<HexTerrainBase>(hexTerrainChunks->sceneObject(), "Ostrel.HexTerrain");
    hexTerrain = terrain;
    hexTerrainChunks->sceneObject()->SetActive(true);
    terrain->Init(worldWidth / worldLength);

    chunks2.assign(static_cast<size_t>(cw * cl), engine::Ref<HexTerrainChunkBase>());
    for (int z = 0; z < cl; ++z) {
        for (int x = 0; x < cw; ++x) {
            engine::SceneObject* o = nullptr;
            HexTerrainChunkBase* tc = nullptr;
            if (hexTerrainChunkPrefab) {
                o = engine::Instantiate(*hexTerrainChunkPrefab, hexTerrainChunks.get());
                // A template whose root lacks the chunk component stops the build, as the cells
                // would have nothing to link to.
                tc = o ? o->GetComponent<HexTerrainChunkBase>() : nullptr;
                if (!tc) {
                    throw std::runtime_error(
                        "HexMap.InitMap: the terrain chunk template has no terrain chunk");
                }
            } else {
                // Without a template a building tool still gets a chunk to link the cells to.
                o = engine::SceneObject::Create();
                o->transform()->SetParent(hexTerrainChunks.get(), false);
                tc = AddRegistered<HexTerrainChunkBase>(o, "Ostrel.HexTerrainChunk");
            }
            o->setName("terrain_" + std::to_string(x) + "_" + std::to_string(z));
            tc->SetHexTerrain(terrain);
            tc->Init(x, z, cw, cl);
            chunks2[static_cast<size_t>(z * cw + x)] = tc;
        }
    }
    // Called once after the loop, when all terrain chunks have been set up, not once per chunk.
    terrain->FlushAlphamap();

    // Sized before the loop because IndexOf returns -1 for an index past the end of `grids`, and
    // its result is used below without a check.
    grids.assign(static_cast<size_t>(width) * static_cast<size_t>(length), engine::Ref<HexGrid>());
    for (int row = 0; row < length; ++row) {
        for (int col = 0; col < width; ++col) {
            auto* o = engine::SceneObject::Create("grid_" + std::to_string(col) + "_" + std::to_string(row));
            o->transform()->SetParent(hexGrids.get(), false);
            auto* g = o->AddComponent<HexGrid>();
            g->Init(HexCoord::FromOffsetCoord(col, row), m_DefaultTile, this);
            // On a board 8 wide, cell (6, 5) gets slot 1 x 4 + 2 = 6 of chunk 1 + 1 x 2 = 3, and
            // index 5 x 8 + 6 = 46 in `grids`. Overlay chunk and terrain chunk use the same slot.
            const int slot = (row % ch4) * cw4 + (col % cw4);
            const size_t ci = static_cast<size_t>(col / cw4 + (row / ch4) * cw);
            chunks[ci]->AddGrid(slot, g);
            HexTerrainChunkBase* tc = chunks2[ci].get();
            g->chunk2 = tc;
            tc->AddGrid(slot, g);
            grids[static_cast<size_t>(IndexOf(col, row))] = g;
        }
    }

    // A second pass, so that every cell exists before it is linked. It names only the neighbours
    // already passed (W, SW, SE); the links in the opposite directions rest on what SetNeighbor
    // does with the other cell.
    for (int row = 0; row < length; ++row) {
        for (int col = 0; col < width; ++col) {
            const int i = IndexOf(col, row);
            HexGrid* g = grids[static_cast<size_t>(i)].get();
            if (col > 0) {
                g->SetNeighbor(HexDir::W, grids[static_cast<size_t>(i - 1)].get());
            }
            if (row == 0) {
                continue;
            }
            // Odd rows are shifted right, so the cells in the row before are in the same column
            // (SW) and the next one (SE). With width 8, index 10 in row 1 links to 2 and 3.
            if (row % 2 == 1) {
                g->SetNeighbor(HexDir::SW, grids[static_cast<size_t>(i - width)].get());
                if (col < width - 1) {
                    g->SetNeighbor(HexDir::SE, grids[static_cast<size_t>(i - width + 1)].get());
                }
            } else {
                // Even rows lean the other way: same column for SE, one column less for SW. With
                // width 8, index 18 in row 2 links to 10 and 9. Column 0 has no SW cell.
                g->SetNeighbor(HexDir::SE, grids[static_cast<size_t>(i - width)].get());
                if (col > 0) {
                    g->SetNeighbor(HexDir::SW, grids[static_cast<size_t>(i - width - 1)].get());
                }
            }
        }
    }

    for (const auto& c : chunks) {
        // Has to wait until all cells are in their chunks, because the overlay mesh receives a
        // copy of the 16 cells and would not see one added later.
        c->ProcessHexMesh();
    }
    for (const auto& g : grids) {
        g->setFowState(FogState::Explored);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

void HexMap::LoadMapAsync(const std::string& name, engine::Transform* parent, BoolCallback onLoadComplete,
                          ProgressCallback onLoadProgress, BoolCallback onLoadMapOk) {
    engine::Log::Warning("加载地图:" + name);
    if (!parent) {
        throw std::invalid_argument("HexMap.LoadMapAsync: no parent");
    }
    HexMap* map = nullptr;
    engine::SceneObject* first = parent->childCount() > 0 ? parent->GetChild(0)->sceneObject() : nullptr;
    // Only the first child is examined, and only by its object name. An existing map is reused
    // whatever `name` says, so a caller that wants a different one must clear the parent first.
    if (first && first->name() == "HexMap") {
        map = first->GetComponent<HexMap>();
        if (!map) {
            throw std::runtime_error("HexMap.LoadMapAsync: the child \"HexMap\" has no map component");
        }
    } else {
        const auto tpl = MapAssetLoader::Current().LoadTemplate(MapBundle(name), name + "_scene");
        if (!tpl) {
            throw std::runtime_error("HexMap.LoadMapAsync: the bundle \"" + MapBundle(name) + "\" has no \"" +
                                     name + "_scene\"");
        }
        engine::SceneObject* o = engine::Instantiate(*tpl, parent);
        if (!o) {
            throw std::runtime_error("HexMap.LoadMapAsync: \"" + name + "_scene\" holds no object");
        }
        o->setName("HexMap");
        // Puts the new map where the next call looks for it, at child 0, even if the parent has
        // other children.
        o->transform()->SetAsFirstSibling();
        map = o->GetComponent<HexMap>();
        // The set-up's own error is already in the log; a half-set-up map must neither be reused by
        // the next call nor be reported as loaded.
        if (!map || !map->setUpDone()) {
            engine::Log::Error("HexMap.LoadMapAsync: the map \"" + name + "\" failed to set itself up");
            // Destroyed at once, so the failed object is no longer child 0 if the caller tries
            // again. On this path only `onLoadMapOk` is told; `onLoadComplete` is not called.
            engine::Engine::DestroyImmediate(o);
            if (onLoadMapOk) {
                onLoadMapOk(false);
            }
            return;
        }
    }
    // Reports that the map object is ready, whether new or reused, before any asset is preloaded.
    // The end of the preloading is reported separately through `onLoadComplete`.
    if (onLoadMapOk) {
        onLoadMapOk(true);
    }
    // The task reads both callbacks from the map, so they are stored before it starts. They
    // replace those of an earlier call on the same map.
    map->onLoadProgress = std::move(onLoadProgress);
    map->onLoadComplete = std::move(onLoadComplete);
    map->StartTask(map->LoadMapCo(name), "LoadMapCo");
}

// The name is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle after the first suspension. Each progress step is followed by a wait for the end of
// the frame, so that it can be shown before the next blocking load.
engine::Task HexMap::LoadMapCo(std::string name) {
    MapAssetLoader& loader = MapAssetLoader::Current();
    const std::string bundle = MapBundle(name);

    engine::Log::Warning("加载小地图");
    minimapTexture = loader.LoadTexture(bundle, name + "_mini");
    UpdateProgress(15, "加载小地图");
    co_await engine::EndOfFrame();

    engine::Log::Warning("加载模型");
    // Held by the task only: the point is to have the bundles in memory before the battle starts.
    std::vector<std::shared_ptr<engine::Asset>> preloaded;
    static const std::pair<const char*, const char*> kModels[] = {
        {"battle-models-archer", "Archer_1"},
        {"battle-models-halberdier", "Halberdier_1"},
        {"battle-models-brandreth", "Brandreth_1"},
        {"battle-terrain", "Resist_1"},
        {"battle-models-ram", "Ram_1"},
    };
    for (const auto& [b, a] : kModels) {
        // Results are not checked: a null entry is kept like any other, so an absent model does
        // not stop the map from loading.
        preloaded.push_back(loader.LoadTemplate(b, a));
    }
    preloaded.push_back(loader.Load<engine::AudioClip>("musics", "war"));
    UpdateProgress(35, "加载模型");
    co_await engine::EndOfFrame();

    UpdateProgress(95, "载入完成");
    co_await engine::EndOfFrame();

    // `preloaded` is still alive during this call and is released when the coroutine ends, so the
    // receiver must take its own references to whatever should stay in memory.
    if (onLoadComplete) {
        onLoadComplete(true);
    }
}

void HexMap::UpdateProgress(int perc, const std::string& desc) {
    if (onLoadProgress) {
        onLoadProgress(perc, desc);
    }
}

std::shared_ptr<engine::Sprite> HexMap::LoadMiniMapSprite(const std::string& mapName) {
    // Accepts a bare name or a path with either kind of slash. The folder is cut first, so a dot
    // in it does no harm, then only the last extension: "maps/Delta.v2.map" becomes "Delta.v2".
    std::string name = mapName;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    if (const auto dot = name.rfind('.'); dot != std::string::npos) {
        name = name.substr(0, dot);
    }
    const auto tex = MapAssetLoader::Current().LoadTexture(MapBundle(name), name + "_preview");
    if (!tex) {
        throw std::runtime_error("HexMap.LoadMiniMapSprite: the bundle \"" + MapBundle(name) +
                                 "\" has no \"" + name + "_preview\"");
    }
    // The sprite covers the whole texture and has its pivot in the centre.
    const engine::Rect whole(0.0f, 0.0f, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    return engine::Sprite::Create(tex, whole, engine::Vec2(0.5f, 0.5f));
}

// ---------------------------------------------------------------------------------------------
// Look-ups

int HexMap::IndexOf(int column, int row) const {
    // Gives -1 outside the board and also when `grids` is shorter than the size promises, as
    // before InitMap. With width 8, column 3 of row 2 is 2 x 8 + 3 = 19.
    if (column < 0 || column >= width || row < 0 || row >= length) {
        return -1;
    }
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
    return i < grids.size() ? static_cast<int>(i) : -1;
}

HexGrid* HexMap::GetGrid(int q, int r) const {
    // Column = q + r / 2 toward zero, in 64 bits so no coordinate overflows.
    const int64_t col = int64_t{q} + r / 2;
    // The range is tested before the cast back to int. Axial (2, 5) is column 2 + 2 = 4. For r =
    // -1 the division gives 0 and the column may pass, but IndexOf then rejects the negative row.
    if (col < 0 || col >= width) {
        return nullptr;
    }
    const int i = IndexOf(static_cast<int>(col), r);
    return i < 0 ? nullptr : grids[static_cast<size_t>(i)].get();
}

HexGrid* HexMap::GetGrid(engine::Vec3 position) const {
    return GetGrid(HexCoord::FromWorldPosition(position));
}

HexGrid* HexMap::GetGrid(const HexCoord& coord) const {
    return GetGrid(coord.x(), coord.z());
}

HexGrid* HexMap::GetGridFromOffsetCoord(engine::Vec2 position) const {
    // Truncated toward zero; compared as floats first so NaN and huge values find nothing.
    const float c = std::trunc(position.x);
    const float r = std::trunc(position.y);
    // Written as a negated "inside" test on purpose: every comparison with NaN is false, so NaN
    // ends up here and never reaches the integer cast. (3.9, 2.2) finds column 3, row 2, and -0.5
    // truncates to column 0.
    if (!(c >= 0.0f && c < static_cast<float>(width) && r >= 0.0f && r < static_cast<float>(length))) {
        return nullptr;
    }
    const int i = IndexOf(static_cast<int>(c), static_cast<int>(r));
    return i < 0 ? nullptr : grids[static_cast<size_t>(i)].get();
}

HexGrid* HexMap::GetRaycastGrid() const {
    // A pointer over the interface picks no cell, so a click on a button does not also select the
    // ground behind it.
    if (Util::IsPointerOverUIObject()) {
        return nullptr;
    }
    HexCameraBase* rig = hexCamera.get();
    engine::Camera* cam = rig ? rig->GetCamera() : nullptr;
    if (!cam) {
        return nullptr;
    }
    const engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit)) {
        return nullptr;
    }
    // Uses only the hit point, not the collider that was hit, so a ray stopped by a raised object
    // yields the cell at that point. A point off the board gives null.
    return GetGrid(HexCoord::FromWorldPosition(hit.point));
}

// ---------------------------------------------------------------------------------------------
// Heights and positions

float HexMap::GetHeight(float x, float z) const {
    HexGrid* g = GetGrid(engine::Vec3(x, 0.0f, z));
    if (!g) {
        return HexConfig::landHeight;
    }
    // Tested before the tile, so a cell with a building of sub-type 3 has land height even on
    // water, and its tile is not looked up at all.
    if (const auto& b = g->buildProperty; b && b->type == ObjectType::Building && b->subType == 3) {
        return HexConfig::landHeight;
    }
    const auto t = g->tile();
    if (!t) {
        throw std::runtime_error("HexMap.GetHeight: the cell's tile " + std::to_string(g->m_TileID) +
                                 " is not in the catalogue");
    }
    // Water counts as height 0 whatever height the cell itself holds.
    return t->isWater ? 0.0f : g->GetHeight();
}

float HexMap::GetHeightByGrid(int q, int r) const {
    HexGrid* g = GetGrid(q, r);
    if (!g) {
        throw std::out_of_range("HexMap.GetHeightByGrid: no cell at (" + std::to_string(q) + ", " +
                                std::to_string(r) + ")");
    }
    // Goes through the centre of the cell and back, so the special cases in GetHeight apply here
    // too. Unlike GetHeight, this throws for a cell off the board.
    const engine::Vec3 c = g->coord().WorldCoord();
    return GetHeight(c.x, c.z);
}

engine::Vec3 HexMap::PositionAtGrid(int x, int z) const {
    // Takes an offset column and row, not the axial pair GetHeightByGrid expects. Column 4, row 5
    // here is the cell with axial coordinates (2, 5).
    const int i = IndexOf(x, z);
    HexGrid* g = i < 0 ? nullptr : grids[static_cast<size_t>(i)].get();
    if (!g) {
        throw std::out_of_range("HexMap.PositionAtGrid: (" + std::to_string(x) + ", " + std::to_string(z) +
                                ") is outside the map");
    }
    engine::Vec3 c = g->coord().WorldCoord();
    c.y = GetHeight(c.x, c.z);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Cell operations

void HexMap::SetGridColor(int x, int z, engine::Color c) {
    // The pair is axial, as in GetGrid, and a position off the board is silently ignored. The
    // highlight and unit calls below follow the same rule.
    if (HexGrid* g = GetGrid(x, z)) {
        g->setColor(c);
    }
}

void HexMap::SetHighlightGrid(int x, int z) {
    if (HexGrid* g = GetGrid(x, z)) {
        g->setHighlight(true);
    }
}

void HexMap::CancelHighlightGrid(int x, int z) {
    if (HexGrid* g = GetGrid(x, z)) {
        g->setHighlight(false);
    }
}

void HexMap::SetFowState(int x, int z, int fowState) {
    HexGrid* g = GetGrid(x, z);
    if (!g) {
        return;
    }
    // The state is set before the refresh, which is handed the cell itself and so finds the new
    // value there.
    g->setFowState(static_cast<FogState>(fowState));
    if (HexGridShaderDataBase* d = gridShaderData.get()) {
        d->RefreshVisibility(g);
    }
}

void HexMap::OnUnitEnterCell(int q, int r) {
    if (HexGrid* g = GetGrid(q, r)) {
        g->OnUnitEnter();
    }
}

void HexMap::OnUnitLeaveCell(int q, int r) {
    if (HexGrid* g = GetGrid(q, r)) {
        g->OnUnitLeave();
    }
}

// ---------------------------------------------------------------------------------------------
// Queries and display switches

std::vector<std::shared_ptr<BuildingProperty>> HexMap::FindAllBuilding() const {
    std::vector<std::shared_ptr<BuildingProperty>> out;
    for (const auto& ref : grids) {
        if (HexGrid* g = ref.get(); g && g->buildProperty) {
            out.push_back(g->buildProperty);
        }
    }
    return out;
}

std::vector<std::shared_ptr<UnitProperty>> HexMap::FindAllArmy() const {
    std::vector<std::shared_ptr<UnitProperty>> out;
    for (const auto& ref : grids) {
        if (HexGrid* g = ref.get(); g && g->unit) {
            out.push_back(g->unit);
        }
    }
    return out;
}

int HexMap::GetNewObjectID() const {
    // Units and buildings share one range of ids: units 3 and 7 and a building 12 give 13, an
    // empty board gives 1. Nothing is reserved, so two calls without placing an object in between
    // return the same id.
    int64_t top = 0;
    for (const auto& ref : grids) {
        HexGrid* g = ref.get();
        if (!g) {
            continue;
        }
        if (g->unit && g->unit->id > top) {
            top = g->unit->id;
        }
        if (g->buildProperty && g->buildProperty->id > top) {
            top = g->buildProperty->id;
        }
    }
    // Checked before the addition, because an id equal to INT32_MAX has no successor that fits the
    // return type.
    if (top >= INT32_MAX) {
        throw std::overflow_error("HexMap.GetNewObjectID: the largest id leaves no room for another");
    }
    return static_cast<int>(top + 1);
}

void HexMap::setDefaultTile(int32_t tile) {
    // Setting the same tile again returns early and spares a repaint of the board.
    if (tile == m_DefaultTile) {
        return;
    }
    m_DefaultTile = tile;
    RepainAll();
}

void HexMap::ShowGrid(bool b) {
    showGridFloat = b ? 1.0f : 0.0f;
    UpdateAllMaterial();
}

void HexMap::ShowDecor(bool b) {
    if (engine::Transform* d = hexDecorLayer.get()) {
        d->sceneObject()->SetActive(b);
    }
}

void HexMap::ShowBuilding(bool b) {
    for (const auto& ref : grids) {
        HexGrid* g = ref.get();
        if (!g || !g->buildingModel) {
            continue;
        }
        // Buildings of sub-type 3 are left as they are by both show and hide; GetHeight singles
        // out the same kind.
        if (g->buildProperty && g->buildProperty->subType == 3) {
            continue;
        }
        g->buildingModel->sceneObject()->SetActive(b);
    }
}

void HexMap::ShowUnit(bool b) {
    for (const auto& ref : grids) {
        HexGrid* g = ref.get();
        if (g && g->unitModel) {
            g->unitModel->sceneObject()->SetActive(b);
        }
    }
}

// Changes the descendants that have a mesh renderer but not `trans` itself. Children without a
// renderer keep their layer, yet the walk still goes on below them. An unknown layer name throws
// before any object is changed.
void HexMap::ChangeLayersRecursively(engine::Transform* trans, const std::string& name) {
    if (!trans) {
        throw std::invalid_argument("HexMap.ChangeLayersRecursively: no transform");
    }
    const int layer = engine::Layers::NameToLayer(name);
    if (layer < 0) {
        throw std::invalid_argument("HexMap.ChangeLayersRecursively: no layer named \"" + name + "\"");
    }
    for (engine::Transform* c : trans->children()) {
        if (c->GetComponent<engine::MeshRenderer>()) {
            c->sceneObject()->setLayer(layer);
        }
        ChangeLayersRecursively(c, name);
    }
}

void HexMap::AddMountain(MountainModelBase* m) {
    // A null pointer is ignored, and so is a call made before InitLayer has created the
    // collection.
    if (m && mountainMeshs) {
        mountainMeshs->Add(engine::Ref<MountainModelBase>(m));
    }
}

void HexMap::RemoveMountain(MountainModelBase* m) {
    if (m && mountainMeshs) {
        mountainMeshs->Remove(engine::Ref<MountainModelBase>(m));
    }
}

bool HexMap::AlmostEqual(engine::Vec3 v1, engine::Vec3 v2, float precision) {
    // Compares axis by axis, not by distance: with precision 1, (0, 0, 0) and (1, 1, 1) count as
    // equal though they are 1.73 apart. A NaN component makes the result false.
    return std::fabs(v1.x - v2.x) <= precision && std::fabs(v1.y - v2.y) <= precision &&
           std::fabs(v1.z - v2.z) <= precision;
}

// ---------------------------------------------------------------------------------------------

void HexMap::Visit(engine::FieldVisitor& v) {
    // The strings name the fields for the visitor and need to stay in step with stored maps.
    // Values go straight into the members, so visiting `m_DefaultTile` triggers no repaint.
    // `gridShaderData`, `setUpDone_` and the load callbacks are left out; set-up and LoadMapAsync
    // provide them.
    v.Field("m_MapName", m_MapName);
    v.Field("tileConfig", tileConfig);
    v.Field("width", width);
    v.Field("length", length);
    v.Field("hexTerrain", hexTerrain);
    v.Field("defaultFowState", defaultFowState);
    v.Field("conditionTemplate", conditionTemplate);
    v.Field("m_DefaultTile", m_DefaultTile);
    v.Field("theme", theme);
    v.Field("showGridFloat", showGridFloat);
    v.Field("chunks", chunks);
    v.Field("chunks2", chunks2);
    v.Field("grids", grids);
    v.Field("worldWidth", worldWidth);
    v.Field("worldLength", worldLength);
    v.Field("hexWidth", hexWidth);
    v.Field("hexLength", hexLength);
    v.Field("version", version);
    // InitLayer looks these children up again by name, so after set-up the links come from the
    // object tree and not from the visited values.
    v.Field("hexCoordLayer", hexCoordLayer);
    v.Field("hexMeshLayer", hexMeshLayer);
    v.Field("hexWaterLayer", hexWaterLayer);
    v.Field("hexObjectLayer", hexObjectLayer);
    v.Field("hexDecorLayer", hexDecorLayer);
    v.Field("config", config);
    v.Field("hexGrids", hexGrids);
    v.Field("hexChunks", hexChunks);
    v.Field("hexTerrainChunks", hexTerrainChunks);
    v.Field("frame", frame);
    v.Field("hexTerrainChunkPrefab", hexTerrainChunkPrefab);
    v.Field("hexCamera", hexCamera);
    v.Field("minimapCamera", minimapCamera);
    VisitList(v, "zones", zones);
    VisitList(v, "points", points);
    VisitList(v, "positions", positions);
    VisitList(v, "aiInfoList", aiInfoList);
    VisitList(v, "teamConditionList", teamConditionList);
    v.Field("minimapTexture", minimapTexture);
    v.Field("cliffMeshs", cliffMeshs);
    v.Field("mountainMeshs", mountainMeshs);
    v.Field("url", url);
}

} // namespace Ostrel
