#pragma once
// Map templates made in code the way the map's own building path makes them: a root "HexMap" with
// every child a map template needs, cells, chunks and terrain chunks from InitSize and InitMap,
// then tiles, elevations, buildings and units on a fixed pattern. The template and the catalogue
// go into an in-memory loader under the names a map bundle uses ("map-<name>", "<Name>_scene",
// "<Name>_mini") and the catalogue under "config". Header only: the map load benchmark uses it too.
#include <cctype>
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/serial/AssetResolver.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/ObjectTemplate.h"
#include "hexmap/BrigeProperty.h"
#include "hexmap/CityProperty.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/HexmapTypes.h"
#include "hexmap/InMemoryAssetLoader.h"
#include "hexmap/UnitProperty.h"

namespace maptest {

constexpr int kPlain = 1;
constexpr int kWater = 2;
constexpr int kMountain = 3;

struct MapSpec {
    std::string name = "Demo";
    int width = 4;
    int length = 4;
    int defaultFowState = 0;
    bool withHexCamera = true; // false: the template lacks "HexCamera"
    bool withMini = true;
};

// Cell pattern: a water cell every seventh cell, elevations 0 to 2 on land, a city every fifth
// cell, a bridge on the second cell, a unit every seventh cell from the third.
inline bool IsWaterCell(int col, int row) {
    return (col + 2 * row) % 7 == 3;
}
inline int ElevationOf(int col, int row) {
    return IsWaterCell(col, row) ? 0 : (col + row) % 3;
}
inline bool HasCity(int index) {
    return index % 5 == 0;
}
inline bool HasBridge(int index) {
    return index == 1;
}
inline bool HasUnit(int index) {
    return index % 7 == 2;
}

inline std::shared_ptr<Ostrel::TileConfig> MakeCatalogue(const std::string& name = "Default") {
    auto config = std::make_shared<Ostrel::TileConfig>();
    config->name = name;
    const auto add = [&](const char* tileName, int id, bool canPass, bool water) {
        auto t = std::make_shared<Ostrel::Tile>();
        t->name = tileName;
        t->id = id;
        t->canPass = canPass;
        t->isWater = water;
        config->AddTile(t);
    };
    add("Plain", kPlain, true, false);
    add("Water", kWater, false, true);
    add("Mountain", kMountain, false, false);
    return config;
}

inline std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The loader every map test installs: the catalogue theme in "config", and stored asset
// references resolved through it.
class Assets {
public:
    std::shared_ptr<Ostrel::InMemoryAssetLoader> loader = std::make_shared<Ostrel::InMemoryAssetLoader>();
    std::shared_ptr<Ostrel::TileTheme> theme = std::make_shared<Ostrel::TileTheme>();

    Assets() {
        HexmapTypes::Register();
        theme->AddTheme(MakeCatalogue("Default"));
        theme->AddTheme(MakeCatalogue("Winter"));
        loader->Add("config", "Ostrel.TileTheme", theme);
        for (const auto& c : *theme->allThemes) {
            engine::AssetResolver::Remember(c, {c->name, "config"});
            loader->Add("config", c->name, c);
        }
        chunkTemplate = MakeChunkTemplate();
        engine::AssetResolver::Remember(chunkTemplate, {"HexTerrainChunk", "battle-terrain"});
        loader->Add("battle-terrain", "HexTerrainChunk", chunkTemplate);
        Ostrel::MapAssetLoader::Install(loader);
        std::weak_ptr<Ostrel::InMemoryAssetLoader> weak = loader;
        engine::AssetResolver::Set(
            [weak](const std::string& name, const std::string& bundle, const std::string&) {
                auto l = weak.lock();
                return l ? l->Load(bundle, name, engine::AssetTypeFilter::Any()) : nullptr;
            });
    }

    // Builds the map, stores it as "<Name>_scene" in "map-<name>" and destroys the built tree.
    std::shared_ptr<engine::ObjectTemplate> AddMap(const MapSpec& spec) {
        auto tpl = BuildTemplate(spec);
        loader->Add("map-" + Lower(spec.name), spec.name + "_scene", tpl);
        if (spec.withMini) {
            auto mini = std::make_shared<engine::Texture2D>(8, 8);
            mini->setName(spec.name + "_mini");
            loader->Add("map-" + Lower(spec.name), spec.name + "_mini", mini);
        }
        return tpl;
    }

    std::shared_ptr<engine::ObjectTemplate> BuildTemplate(const MapSpec& spec) {
        using engine::SceneObject;
        SceneObject* root = SceneObject::Create("HexMap");
        const auto child = [&](const char* name) {
            SceneObject* o = SceneObject::Create(name);
            o->transform()->SetParent(root->transform(), false);
            return o;
        };
        for (const char* layer : {"HexCoordLayer", "HexMeshLayer", "HexWaterLayer", "HexObjectLayer",
                                  "HexDecorLayer", "HexGrids", "HexChunks", "HexTerrainChunks", "Frame"}) {
            child(layer);
        }
        auto* mini = child("MinimapCamera")->AddComponent<engine::Camera>();
        mini->setOrthographic(true);
        mini->transform()->setPosition(engine::Vec3(0.0f, 100.0f, 0.0f));
        child("HexMapConfig")->AddComponent<Ostrel::HexMapConfigBase>();
        // The rig as the views' board camera needs it: root -> swivel -> stick -> camera, each the
        // first child of the one before, the rig component added once the chain exists.
        SceneObject* rig = child("HexCamera");
        SceneObject* link = rig;
        for (const char* name : {"Swivel", "Stick", "Camera"}) {
            SceneObject* o = SceneObject::Create(name);
            o->transform()->SetParent(link->transform(), false);
            link = o;
        }
        link->AddComponent<engine::Camera>();
        AddRegistered<Ostrel::HexCameraBase>(rig, "Ostrel.HexCamera");
        // As the map tool does: what the rig's creation added for the screen is not stored.
        for (engine::Component* c : link->GetComponents<engine::Component>()) {
            if (c->typeName() == "Upscaling") {
                engine::Engine::DestroyImmediate(c);
            }
        }
        root->AddComponent<engine::BoxCollider>();
        auto* map = root->AddComponent<Ostrel::HexMap>();
        map->setMapName(spec.name);
        map->width = spec.width;
        map->length = spec.length;
        map->defaultFowState = spec.defaultFowState;
        map->hexTerrainChunkPrefab = chunkTemplate;
        map->InitSize();
        map->InitMap();
        Decorate(*map);
        if (!spec.withHexCamera) {
            // Such a map cannot set itself up when it is copied.
            engine::Engine::DestroyImmediate(rig);
        }
        auto tpl = engine::ObjectTemplate::FromObject(*root);
        tpl->setName(spec.name + "_scene");
        engine::Engine::DestroyImmediate(root);
        return tpl;
    }

    std::shared_ptr<engine::ObjectTemplate> chunkTemplate;

private:
    template <class Base> static Base* AddRegistered(engine::SceneObject* o, const std::string& typeName) {
        if (const engine::ComponentType* t = engine::ComponentTypes::Find(typeName)) {
            auto c = t->make();
            if (dynamic_cast<Base*>(c.get())) {
                return dynamic_cast<Base*>(o->AddComponent(std::move(c)));
            }
        }
        return o->AddComponent<Base>();
    }

    static std::shared_ptr<engine::ObjectTemplate> MakeChunkTemplate() {
        engine::SceneObject* o = engine::SceneObject::Create("HexTerrainChunk");
        o->AddComponent<Ostrel::HexTerrainChunkBase>();
        auto tpl = engine::ObjectTemplate::FromObject(*o);
        engine::Engine::DestroyImmediate(o);
        return tpl;
    }

    static void Decorate(Ostrel::HexMap& map) {
        int id = 1;
        for (int row = 0; row < map.length; ++row) {
            for (int col = 0; col < map.width; ++col) {
                const int i = row * map.width + col;
                Ostrel::HexGrid* g = map.grids[static_cast<size_t>(i)].get();
                g->m_TileID = IsWaterCell(col, row) ? kWater : kPlain;
                g->m_Elevation = ElevationOf(col, row);
                if (HasBridge(i)) {
                    auto b = std::make_shared<Ostrel::BrigeProperty>();
                    b->type = Ostrel::ObjectType::Building;
                    b->subType = 3;
                    b->id = id++;
                    g->SetBuilding(b);
                } else if (HasCity(i)) {
                    auto c = std::make_shared<Ostrel::CityProperty>();
                    c->type = Ostrel::ObjectType::Building;
                    c->subType = 1;
                    c->id = id++;
                    c->flourishing = i;
                    g->SetBuilding(c);
                }
                if (HasUnit(i)) {
                    auto u = std::make_shared<Ostrel::UnitProperty>();
                    u->type = Ostrel::ObjectType::Unit;
                    u->id = id++;
                    u->team = 1 + i % 4;
                    g->SetUnit(u);
                }
            }
        }
    }
};

} // namespace maptest
