/*
 * Fills an in-memory asset loader and assembles terrain maps from it, so tests need no asset
 * files. Constructing a World registers component types and shaders, adds materials, templates and
 * configs to the loader, and then installs that loader as the source of map assets. Skeleton reads
 * materials and the chunk template back from the loader to build the scene objects, and Build goes
 * on to create cells and chunks and runs one frame. A World therefore has to exist before a map is
 * built, and should stay alive as long as the map may load assets.
 */
#pragma once
// A battle map built in code the way the map tool builds one, with the terrain's real classes: the
// catalogue of seven tiles with splat textures and a soft blend map, the terrain materials, the
// chunk and water templates, cliff pieces for every class of inner cells (first child carrying
// three small triangles, one over each inner cell at that cell's class height) and rock models,
// all in an in-memory loader. Header only: the terrain benchmark builds maps with it too.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WaterSurface.h"
#include "engine/serial/AssetResolver.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/EngineComponentTypes.h"
#include "engine/serial/ObjectTemplate.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexmapTypes.h"
#include "hexmap/InMemoryAssetLoader.h"
#include "terrain/CliffConfig.h"
#include "terrain/HexGridShaderData.h"
#include "terrain/HexMeshChunk.h"
#include "terrain/HexTerrain.h"
#include "terrain/HexTerrainChunk.h"
#include "terrain/HexWater.h"
#include "terrain/MountainConfig.h"
#include "terrain/MountainModel.h"
#include "terrain/TerrainHexMap.h"
#include "terrain/TerrainTypes.h"

namespace terraintest {

// The values are the row numbers of the table in MakeCatalogue, which uses them as tile id and as
// bit position, so the two must change together.
enum TileId { Grass = 0, Dirt = 1, Forest = 2, Desert = 3, Ocean = 4, Mountain = 5, Shoal = 6 };

// Heights above the land height at which a piece shows each cliff class.
inline float ClassHeight(Ostrel::CliffType c) {
    // The five results differ, so the height of a piece's triangle tells which class it was built
    // for. A class not named here gets 12.
    switch (c) {
    case Ostrel::CliffType::Ocean:
        return -3.0f;
    case Ostrel::CliffType::Plane:
        return 0.0f;
    case Ostrel::CliffType::Elevation:
        return 4.0f;
    case Ostrel::CliffType::Elevation2:
        return 8.0f;
    default:
        return 12.0f;
    }
}

// From a piece's vertex (the north corner of its S cell) towards the centre of each inner cell.
inline engine::Vec3 TowardsInner(int role) {
    // role picks NW, NE or S as 0, 1 or 2, the same order in which PieceTemplate lists its
    // classes, and has to stay in that range.
    constexpr float r = Ostrel::HexConfig::ir;
    static const engine::Vec3 d[3] = {{-r, 0.0f, 5.0f}, {r, 0.0f, 5.0f}, {0.0f, 0.0f, -10.0f}}; // NW, NE, S
    return d[role];
}

// The name matters beyond display: MakeCatalogue uses it to find a splat texture it has already
// made.
inline std::shared_ptr<engine::Texture2D> Tex(const std::string& name, engine::Color c, int size = 4) {
    auto t = std::make_shared<engine::Texture2D>(size, size, engine::TextureFormat::RGBA32, false);
    std::vector<engine::Color> px(static_cast<size_t>(size * size), c);
    t->SetPixels(px);
    t->Apply();
    t->setName(name);
    return t;
}

// A soft disc in alpha: 1 in the middle, 0 past the rim.
inline std::shared_ptr<engine::Texture2D> SoftDisc(int size = 32) {
    auto t = std::make_shared<engine::Texture2D>(size, size, engine::TextureFormat::RGBA32, false);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Half a pixel is added to sample at pixel centres, which keeps the disc symmetric:
            // for size 32, x = 0 gives -0.484 and x = 31 gives 0.484.
            const float dx = (x + 0.5f) / size - 0.5f;
            const float dy = (y + 0.5f) / size - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
            // After the doubling above, d is 0 in the middle and 1 at the rim. In a 32 pixel disc,
            // pixel (16, 16) gets 0.998, (0, 16) about 0.06, and the corner (0, 0) has d near 1.37
            // and gets 0.
            const float a = d >= 1.0f ? 0.0f : 1.0f - d * d;
            t->SetPixel(x, y, engine::Color(1.0f, 1.0f, 1.0f, a));
        }
    }
    t->Apply();
    t->setName("blend_soft");
    return t;
}

// Holds the assets and builds maps from them. The public members point to the same objects that
// were added to the loader, so a test can adjust the catalogue, the configs or a material before
// it builds its map.
class World {
public:
    std::shared_ptr<Ostrel::InMemoryAssetLoader> loader = std::make_shared<Ostrel::InMemoryAssetLoader>();
    std::shared_ptr<Ostrel::TileConfig> catalogue = std::make_shared<Ostrel::TileConfig>();
    std::shared_ptr<Ostrel::TileTheme> theme = std::make_shared<Ostrel::TileTheme>();
    std::shared_ptr<Ostrel::CliffConfig> cliffs = std::make_shared<Ostrel::CliffConfig>();
    std::shared_ptr<Ostrel::MountainConfig> mountains = std::make_shared<Ostrel::MountainConfig>();
    std::shared_ptr<engine::Material> terrainMaterial, modelMaterial, overlayMaterial;
    // Filled by MakePieces in the order the pieces are made; stays empty when the world is built
    // without pieces.
    std::vector<std::string> pieceNames;

    // The order of the steps counts. Types and shaders come first because templates and materials
    // look them up; materials come before templates, as the water plane, cliff pieces and rocks
    // use them. Without pieces the cliff and mountain configs are still added to the loader, but
    // are given no names.
    explicit World(bool withPieces = true) {
        engine::RegisterEngineComponentTypes();
        HexmapTypes::Register();
        TerrainTypes::Register();
        for (const char* s : {"vkta/Terrain", "vkta/TerrainModel", "vkta/GridOverlay", "vkta/Water", "vkta/Unlit"}) {
            // A shader that is already registered is kept, so a second World in the same process
            // goes on using it.
            if (!engine::Shader::Find(s)) {
                engine::Shader::Register(std::make_shared<engine::Shader>(s));
            }
        }
        MakeCatalogue();
        terrainMaterial = Material("HexTerrain", "vkta/Terrain");
        terrainMaterial->SetTexture("_Splat3", Tex("splat_forest_own", engine::Color(0.2f, 0.4f, 0.2f)));
        modelMaterial = Material("HexTerrain2", "vkta/TerrainModel");
        overlayMaterial = Material("HexGridOverlay", "vkta/GridOverlay");
        Material("Water", "vkta/Water");
        Material("FrameLR", "vkta/Unlit");
        Material("FrameTB", "vkta/Unlit");
        Material("FrameCorner", "vkta/Unlit");
        Add("battle-terrain", "HexTerrainChunk", ChunkTemplate());
        Add("battle-terrain", "WaterPlane", WaterTemplate());
        if (withPieces) {
            MakePieces();
            MakeModels();
        }
        theme->AddTheme(catalogue);
        Add("config", "Ostrel.TileTheme", theme);
        Add("config", "Ostrel.TileConfig", catalogue);
        Add("config", "Ostrel.CliffConfig", cliffs);
        Add("config", "Ostrel.MountainConfig", mountains);
        Ostrel::MapAssetLoader::Install(loader);
        // The resolver's callback outlives this constructor, and the weak reference keeps it from
        // holding the loader alive. Once the loader is gone, a lookup returns null.
        std::weak_ptr<Ostrel::InMemoryAssetLoader> weak = loader;
        engine::AssetResolver::Set([weak](const std::string& name, const std::string& bundle, const std::string&) {
            auto l = weak.lock();
            // The resolver passes name before bundle, while the loader wants the bundle first. Any
            // asset type is accepted, and the callback's third argument is not used.
            return l ? l->Load(bundle, name, engine::AssetTypeFilter::Any()) : nullptr;
        });
    }

    void Add(const std::string& bundle, const std::string& name, std::shared_ptr<engine::Asset> a) {
        // Must come before the next call, which moves the pointer away. The key here is name then
        // bundle, the reverse of the loader's order.
        engine::AssetResolver::Remember(a, {name, bundle});
        loader->Add(bundle, name, std::move(a));
    }

    std::shared_ptr<engine::Material> Mat(const std::string& name) {
        // The cast gives null for an asset that is not a material.
        return std::dynamic_pointer_cast<engine::Material>(
            loader->Load("battle-terrain", name, engine::AssetTypeFilter::Any()));
    }

    std::shared_ptr<engine::Material> Material(const std::string& name, const std::string& shader) {
        // The shader has to be registered by now, which the constructor sees to. The material goes
        // straight into the loader, where Mat finds it by name.
        auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader));
        m->setName(name);
        Add("battle-terrain", name, m);
        return m;
    }

    // The map skeleton: every child a map needs, then the map component registered as "Ostrel.HexMap".
    Ostrel::TerrainHexMap* Skeleton(int width, int length, int defaultFowState = 1, int defaultTile = Grass) {
        using engine::SceneObject;
        // Relies on the materials and the chunk template that the constructor put into the loader.
        // The map is a component on this root object, so the caller gets a plain pointer and does
        // not own it.
        SceneObject* root = SceneObject::Create("HexMap");
        const auto child = [&](SceneObject* parent, const std::string& name) {
            SceneObject* o = SceneObject::Create(name);
            o->transform()->SetParent(parent->transform(), false);
            return o;
        };
        for (const char* layer : {"HexCoordLayer", "HexMeshLayer", "HexWaterLayer", "HexObjectLayer", "HexDecorLayer",
                                  "HexGrids", "HexChunks", "HexTerrainChunks"}) {
            child(root, layer);
        }
        Registered(child(root, "HexMapConfig"), "Ostrel.HexMapConfig");
        SceneObject* frame = child(root, "Frame");
        for (const char* side : {"L", "R", "T", "B", "LT", "RT", "RB", "LB"}) {
            SceneObject* s = child(frame, side);
            SceneObject* quad = child(s, "Quad");
            // One-letter sides are edges and two-letter ones corners: side[1] is the terminating
            // zero for "L", which gives a quad 60 long, and 'T' for "LT", which gives one 10 long.
            // The material below is chosen by the same test.
            quad->AddComponent<engine::MeshFilter>()->setSharedMesh(Quad(side[1] ? 10.0f : 60.0f));
            const std::string mat = side[1] ? "FrameCorner" : (side[0] == 'L' || side[0] == 'R' ? "FrameLR" : "FrameTB");
            quad->AddComponent<engine::MeshRenderer>()->setSharedMaterial(
                Mat(mat));
        }
        SceneObject* rig = child(root, "HexCamera");
        Registered(rig, "Ostrel.HexCamera");
        child(rig, "Camera")->AddComponent<engine::Camera>();
        auto* mini = child(root, "MinimapCamera")->AddComponent<engine::Camera>();
        mini->setOrthographic(true);
        mini->transform()->setPosition(engine::Vec3(0.0f, 100.0f, 0.0f));
        root->AddComponent<engine::BoxCollider>();
        // The component is made by its registered name, so the cast relies on that name standing
        // for a TerrainHexMap or a class derived from it.
        auto* map = dynamic_cast<Ostrel::TerrainHexMap*>(Registered(root, "Ostrel.HexMap"));
        map->setMapName("Test");
        map->width = width;
        map->length = length;
        map->defaultFowState = defaultFowState;
        map->m_DefaultTile = defaultTile;
        map->hexTerrainChunkPrefab = loader->LoadTemplate("battle-terrain", "HexTerrainChunk");
        return map;
    }

    // Skeleton, cells and chunks, fog texture, one frame for the first chunk rebuilds; then the
    // caller sets tiles and elevations.
    template <class StepFn> Ostrel::TerrainHexMap* Build(int width, int length, StepFn step, int defaultFowState = 1) {
        // The default tile is not passed on, so a built map starts as grass. step can be any
        // callable that runs a frame, which keeps this header free of the test framework.
        Ostrel::TerrainHexMap* map = Skeleton(width, length, defaultFowState);
        map->InitSize();
        map->InitMap();
        map->gridShaderData->Initialize(width, length, map);
        step();
        return map;
    }

    static engine::Component* Registered(engine::SceneObject* o, const std::string& type) {
        // Find is given a type name and its result is used directly, so the type must be
        // registered first, as the constructor does before it makes a template.
        return o->AddComponent(engine::ComponentTypes::Find(type)->make());
    }

    static std::shared_ptr<engine::Mesh> Quad(float lengthZ) {
        auto m = std::make_shared<engine::Mesh>("Quad");
        // Starts at the origin and runs 10 along x and lengthZ along z, while the water quad
        // further down is centred. The corners go clockwise seen from above, so the normals point
        // up.
        m->SetVertices({{0, 0, 0}, {0, 0, lengthZ}, {10, 0, lengthZ}, {10, 0, 0}});
        m->SetTriangles({0, 1, 2, 0, 2, 3});
        m->RecalculateNormals();
        return m;
    }

private:
    void MakeCatalogue() {
        catalogue->name = "Default";
        catalogue->cliffTexture = Tex("cliff_rock", engine::Color(0.5f, 0.5f, 0.5f));
        catalogue->mountainTexture = Tex("mountain_rock", engine::Color(0.4f, 0.4f, 0.4f));
        catalogue->coastTexture = Tex("coast_sand", engine::Color(0.8f, 0.7f, 0.5f));
        auto blend = SoftDisc();
        Add("battle-terrain", "blend_soft", blend);
        struct Row {
            const char* name;
            bool canPass, water;
            const char* splat;
            int splatID;
        };
        // Row order has to follow TileId, because the loop uses the row number as the tile's id.
        // The flags cover different mixes: Ocean is water that cannot be crossed, Shoal is water
        // that can, and Mountain is land that cannot.
        const Row rows[] = {{"Grass", true, false, "splat_grass", 0},  {"Dirt", true, false, "splat_dirt", 1},
                            {"Forest", true, false, "splat_forest", 2}, {"Desert", true, false, "splat_sand", 3},
                            {"Ocean", false, true, "splat_sand", 3},    {"Mountain", false, false, "splat_dirt", 1},
                            {"Shoal", true, true, "splat_sand", 3}};
        std::vector<std::shared_ptr<engine::Texture2D>> splats;
        for (int id = 0; id < 7; ++id) {
            auto t = std::make_shared<Ostrel::Tile>();
            t->name = rows[id].name;
            t->id = id;
            // One bit per tile: Grass is 1, Dirt 2 and Shoal 1 << 6 = 64.
            t->bit = 1 << id;
            t->canPass = rows[id].canPass;
            t->isWater = rows[id].water;
            t->splatID = rows[id].splatID;
            std::shared_ptr<engine::Texture2D> splat;
            // Tiles that name the same splat share one texture object: Desert, Ocean and Shoal use
            // the sand one, Dirt and Mountain the dirt one, so seven tiles end up with four
            // textures.
            for (const auto& s : splats) {
                if (s->name() == rows[id].splat) {
                    splat = s;
                }
            }
            if (!splat) {
                // Red comes from the id of the first tile to name the splat, so the four colours
                // differ: sand is made for Desert and gets 0.3.
                splat = Tex(rows[id].splat, engine::Color(0.1f * id, 0.5f, 0.5f));
                splats.push_back(splat);
            }
            t->splatStyle->texture = splat;
            t->blendMap = blend;
            catalogue->AddTile(t);
        }
    }

    std::shared_ptr<engine::ObjectTemplate> ChunkTemplate() {
        // The template is captured from a live object, which is then destroyed at once, so no
        // stray chunk is left in the scene when a test builds its map.
        engine::SceneObject* o = engine::SceneObject::Create("HexTerrainChunk");
        Registered(o, "Ostrel.HexTerrainChunk");
        o->AddComponent<engine::MeshFilter>();
        o->AddComponent<engine::MeshRenderer>();
        o->AddComponent<engine::MeshCollider>();
        auto tpl = engine::ObjectTemplate::FromObject(*o);
        engine::Engine::DestroyImmediate(o);
        return tpl;
    }

    std::shared_ptr<engine::ObjectTemplate> WaterTemplate() {
        engine::SceneObject* o = engine::SceneObject::Create("WaterPlane");
        Registered(o, "Ostrel.HexWater");
        engine::SceneObject* q = engine::SceneObject::Create("Quad");
        q->transform()->SetParent(o->transform(), false);
        auto m = std::make_shared<engine::Mesh>("Water Quad");
        m->SetVertices({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}});
        m->SetTriangles({0, 1, 2, 0, 2, 3});
        q->AddComponent<engine::MeshFilter>()->setSharedMesh(m);
        // Mat reads from the loader, so the Water material must have been added before this runs.
        q->AddComponent<engine::MeshRenderer>()->setSharedMaterial(Mat("Water"));
        q->AddComponent<engine::WaterSurface>();
        auto tpl = engine::ObjectTemplate::FromObject(*o);
        engine::Engine::DestroyImmediate(o);
        return tpl;
    }

    // One piece per class of inner trios under the 120 degree turn, except all-plane.
    void MakePieces() {
        // Holds one key for each group of trios that turn into one another. The 125 trios fall
        // into 45 groups, and leaving out the all-plane one gives 44 pieces.
        std::vector<std::string> seen;
        for (int a = 0; a < 5; ++a) {
            for (int b = 0; b < 5; ++b) {
                for (int c = 0; c < 5; ++c) {
                    // Three plane cells need no cliff piece, because the ground sheet covers flat
                    // land by itself.
                    if (a == 2 && b == 2 && c == 2) {
                        continue;
                    }
                    // k1 and k2 are k0 turned by one and two places. After 013 is stored, 130 is
                    // dropped because its k1 is 013, and 301 because its k2 is. The mirror image
                    // 031 is no turn of 013 and gets a piece of its own.
                    const std::string k0{char('0' + a), char('0' + b), char('0' + c)};
                    const std::string k1{char('0' + c), char('0' + a), char('0' + b)};
                    const std::string k2{char('0' + b), char('0' + c), char('0' + a)};
                    bool dup = false;
                    for (const auto& s : seen) {
                        dup = dup || s == k0 || s == k1 || s == k2;
                    }
                    if (dup) {
                        continue;
                    }
                    seen.push_back(k0);
                    // The loops count upwards, so the name carries the smallest of the three
                    // turns: cliff_013-000, not cliff_130-000.
                    const std::string name = "cliff_" + k0 + "-000";
                    pieceNames.push_back(name);
                    Add("battle-terrain", name, PieceTemplate(name, a, b, c));
                }
            }
        }
        // Called after the loops, when the named pieces are already in the loader.
        cliffs->InitAll(pieceNames);
    }

    std::shared_ptr<engine::ObjectTemplate> PieceTemplate(const std::string& name, int nw, int ne, int s) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        engine::SceneObject* body = engine::SceneObject::Create("Body");
        body->transform()->SetParent(o->transform(), false);
        auto m = std::make_shared<engine::Mesh>(name);
        std::vector<engine::Vec3> v;
        std::vector<int> tri;
        const int cls[3] = {nw, ne, s};
        for (int role = 0; role < 3; ++role) {
            // Halfway from the shared vertex to the cell's centre, which keeps the small triangle
            // inside its own cell: for S it lies around x = 0, z = -5.
            const engine::Vec3 c = TowardsInner(role) * 0.5f;
            const float h = ClassHeight(static_cast<Ostrel::CliffType>(cls[role]));
            // Index of this triangle's first vertex: 0, 3 and 6 for the three roles, as the
            // triangles share no vertices.
            const int n = static_cast<int>(v.size());
            v.push_back(engine::Vec3(c.x - 1.0f, h, c.z - 1.0f));
            v.push_back(engine::Vec3(c.x, h, c.z + 1.0f));
            v.push_back(engine::Vec3(c.x + 1.0f, h, c.z - 1.0f));
            tri.insert(tri.end(), {n, n + 1, n + 2});
        }
        m->SetVertices(v);
        m->SetTriangles(tri);
        m->RecalculateNormals();
        body->AddComponent<engine::MeshFilter>()->setSharedMesh(m);
        body->AddComponent<engine::MeshRenderer>()->setSharedMaterial(terrainMaterial);
        auto tpl = engine::ObjectTemplate::FromObject(*o);
        engine::Engine::DestroyImmediate(o);
        return tpl;
    }

    void MakeModels() {
        const std::vector<std::string> names = {"rock_M1_v1", "rock_M2_0v1", "rock_M3_00v1", "rock_M3_01v1",
                                                "rock_M3_02v1"};
        for (const auto& name : names) {
            engine::SceneObject* o = engine::SceneObject::Create(name);
            auto m = std::make_shared<engine::Mesh>(name);
            // A three-sided peak, 6 high at vertex 1 and without a bottom face. The five models
            // have the same shape, so they can be told apart by name but not by geometry.
            m->SetVertices({{-3, 0, -3}, {0, 6, 0}, {3, 0, -3}, {0, 0, 4}});
            m->SetTriangles({0, 1, 2, 2, 1, 3, 3, 1, 0});
            m->RecalculateNormals();
            o->AddComponent<engine::MeshFilter>()->setSharedMesh(m);
            o->AddComponent<engine::MeshRenderer>()->setSharedMaterial(modelMaterial);
            auto tpl = engine::ObjectTemplate::FromObject(*o);
            engine::Engine::DestroyImmediate(o);
            Add("battle-terrain", name, tpl);
        }
        mountains->InitAll(names);
    }
};

} // namespace terraintest
