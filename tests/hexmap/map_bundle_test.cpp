// A map template, its minimap image, the terrain chunk template and the tile catalogues written as
// real bundle files with a manifest, then loaded through the asset-bundle manager with
// HexMap.LoadMapAsync: the default loader over the manager gets the map, its catalogue and the
// stored references from the bundles.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bundles/BundlesTypes.h"
#include "bundles/ResourceManager.h"
#include "content/DataFolder.h"
#include "engine/assets/ImageCodec.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Hash128.h"
#include "engine/serial/AssetResolver.h"
#include "hexmap/ResourceManagerAssetLoader.h"
#include "hexmap/map_fixture.h"
#include "platform/SDKManager.h"
#include "support/TestSupport.h"

using namespace Ostrel;

namespace {

struct BundleAsset {
    std::string name, type, payload;
};
// `deps` names the bundles this one needs directly; WriteBundles has the indirect ones worked out
// for the manifest.
struct BundleSpec {
    std::string name;
    std::vector<std::string> deps;
    std::vector<BundleAsset> assets;
};

// A 4 by 4 image with four bytes per pixel, 64 in all. LoadAndCheck recognises it by its width of
// 4.
std::string Png() {
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, 90);
    const auto bytes = engine::ImageCodec::EncodePng(4, 4, rgba.data());
    return std::string(bytes.begin(), bytes.end());
}

// The text starts with the opening brace, which the packed-bundle test relies on when it inserts a
// type at position 1.
std::string CatalogueJson(const std::string& name) {
    return R"({"fields": {"name": ")" + name + R"(", "tiles": [)" +
           R"({"name": "Plain", "id": 1, "canPass": true, "isWater": false},)" +
           R"({"name": "Water", "id": 2, "canPass": false, "isWater": true}]}})";
}

class MapBundleTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Brimwork::RegisterBundlesTypes();
        SDKManager::RES_KEY = "";
        Brimwork::ResourceManager::SetActiveVariants({});
    }
    void TearDown() override {
        engine::AssetBundle::UnloadAllAssetBundles(false);
        vtest::EngineTest::TearDown();
    }

    // Writes one file per spec, then a bundle called "bundles" that holds the manifest. The
    // manifest comes last because an entry needs the hash of the finished bytes, and
    // FillAllDependencies needs the direct dependencies of the whole set.
    void WriteBundles(const std::vector<BundleSpec>& bundles) {
        const std::string dir = Brimwork::DataFolder::DataPath() + "bundles/";
        std::vector<engine::AssetBundleManifest::Entry> entries;
        for (const BundleSpec& b : bundles) {
            engine::BundleWriter w(b.name);
            for (const BundleAsset& a : b.assets) {
                ASSERT_TRUE(w.Add(a.name, a.type, a.payload, a.name + "." + a.type));
            }
            std::string error;
            const std::string bytes = w.Finish(error);
            ASSERT_FALSE(bytes.empty()) << error;
            vtest::WriteFile(dir + b.name, bytes);
            engine::AssetBundleManifest::Entry e;
            e.name = b.name;
            e.hash = engine::Hash128::Compute(bytes);
            e.dependencies = b.deps;
            entries.push_back(e);
        }
        std::string error;
        ASSERT_TRUE(engine::AssetBundleManifest::FillAllDependencies(entries, error)) << error;
        engine::BundleWriter m("bundles");
        m.Add("AssetBundleManifest", "AssetBundleManifest", engine::AssetBundleManifest::Write(entries),
              "manifest.json");
        ASSERT_TRUE(m.WriteFile(dir + "bundles", error)) << error;
    }

    // The templates are made with the in-memory loader, then only their stored text goes on.
    void MakeTemplates() {
        {
            // The in-memory assets live in this inner scope, so they are gone before the resolver
            // and the theme are cleared.
            maptest::Assets made;
            maptest::MapSpec spec;
            spec.width = 8;
            spec.length = 8;
            mapText = made.BuildTemplate(spec)->ToText();
            chunkText = made.chunkTemplate->ToText();
        }
        // Clears what the in-memory loader left behind; a resolver or theme kept from here could
        // satisfy a reference that is meant to come from the bundles.
        engine::AssetResolver::Set({});
        HexMap::tileTheme().reset();
    }

    // Starts the manager on the bundles in the data folder, loads "Demo" through it and checks what
    // arrived.
    void LoadAndCheck() {
        auto* host = engine::SceneObject::Create("GameManager");
        auto* mgr = host->AddComponent<Brimwork::ResourceManager>();
        bool ready = false;
        // Initialize reports through the callback, possibly some frames later, so the engine is
        // stepped until `ready` is set. The loader is installed after that, over a manager that
        // has its bundles.
        mgr->Initialize("ignored", [&] { ready = true; });
        ASSERT_TRUE(StepUntil([&] { return ready; }));
        ResourceManagerAssetLoader::InstallFor(); // finds the manager on "GameManager"

        engine::Transform* parent = engine::SceneObject::Create("Battle")->transform();
        std::vector<std::string> events;
        // The callbacks hold references to the local `events`, so the load has to end within this
        // function; the three steps below bring it to "complete".
        HexMap::LoadMapAsync(
            "Demo", parent, [&](bool ok) { events.push_back(ok ? "complete" : "complete false"); },
            [&](int perc, const std::string&) { events.push_back(std::to_string(perc)); },
            [&](bool ok) { events.push_back(ok ? "ok" : "not ok"); });
        EXPECT_EQ(events, (std::vector<std::string>{"ok", "15"}));
        Steps(3);
        EXPECT_EQ(events, (std::vector<std::string>{"ok", "15", "35", "95", "complete"}));

        ASSERT_EQ(parent->childCount(), 1);
        auto* map = parent->GetChild(0)->sceneObject()->GetComponent<HexMap>();
        ASSERT_TRUE(map && map->setUpDone());
        ASSERT_EQ(map->grids.size(), 64u);
        ASSERT_TRUE(map->tileConfig);
        EXPECT_EQ(map->tileConfig->name, "Default");
        ASSERT_TRUE(map->hexTerrainChunkPrefab); // a stored reference into "battle-terrain"
        EXPECT_EQ(map->hexTerrainChunkPrefab->name(), "HexTerrainChunk");
        ASSERT_TRUE(map->minimapTexture);
        EXPECT_EQ(map->minimapTexture->width(), 4);
        HexGrid* water = nullptr;
        // Keeps the last water cell found; which one does not matter, since the check is about the
        // height that water gives.
        for (const auto& g : map->grids) {
            if (g->m_TileID == maptest::kWater) {
                water = g.get();
            }
        }
        ASSERT_TRUE(water);
        const engine::Vec3 c = water->coord().WorldCoord();
        EXPECT_FLOAT_EQ(map->GetHeight(c.x, c.z), 0.0f); // the tile came from the bundle's catalogue
        // The manager still holds the map's bundle and the one its catalogue came from after the
        // load has ended.
        EXPECT_TRUE(mgr->ReferencedCount("map-demo").has_value());
        EXPECT_TRUE(mgr->ReferencedCount("config").has_value());
    }

    // Filled by MakeTemplates, which has to run before the bundles are written.
    std::string mapText, chunkText;
};

// The bare fields object, so that both tests can wrap it in their own asset text. It names the
// catalogue by asset and bundle, which leads from the theme to "Default" in "config".
const char* kThemeFields = R"({"allThemes": [{"asset": "Default", "bundle": "config"}]})";

TEST_F(MapBundleTest, AMapLoadsFromWrittenBundlesThroughTheManager) {
    MakeTemplates();
    // The dependencies are stated by hand here: the map's template refers to the chunk template in
    // "battle-terrain" and takes its catalogue from "config".
    WriteBundles({
        {"config",
         {},
         {{"Ostrel.TileTheme", "Ostrel.TileTheme", std::string(R"({"fields": )") + kThemeFields + "}"},
          {"Default", "Ostrel.TileConfig", CatalogueJson("Default")}}},
        {"battle-terrain", {}, {{"HexTerrainChunk", "ObjectTemplate", chunkText}}},
        {"map-demo",
         {"config", "battle-terrain"},
         {{"Demo_scene", "ObjectTemplate", mapText}, {"Demo_mini", "Texture2D", Png()}}},
    });
    LoadAndCheck();
}

#ifdef VKTA_PACK_EXE
// The same bundles from a source folder through "vkta-pack bundles", which finds the dependencies
// in the stored references itself.
TEST_F(MapBundleTest, AMapLoadsFromPackedBundlesThroughTheManager) {
    MakeTemplates();
    // In the source tree a folder stands for a bundle, and a file's name without its extension for
    // an asset.
    const std::string src = temp().file("bundle-src");
    vtest::WriteFile(src + "/config/Ostrel.TileTheme.asset",
                     std::string(R"({"type": "Ostrel.TileTheme", "fields": )") + kThemeFields + "}");
    std::string catalogue = CatalogueJson("Default");
    // Position 1 is just after the opening brace, so the type becomes the first member, ahead of
    // "fields".
    catalogue.insert(1, R"("type": "Ostrel.TileConfig", )");
    vtest::WriteFile(src + "/config/Default.asset", catalogue);
    vtest::WriteFile(src + "/battle-terrain/HexTerrainChunk.prefab", chunkText);
    vtest::WriteFile(src + "/map-demo/Demo_scene.prefab", mapText);
    vtest::WriteFile(src + "/map-demo/Demo_mini.png", Png());
    // The same folder that WriteBundles fills, so LoadAndCheck works unchanged on the tool's
    // output.
    const std::string out = Brimwork::DataFolder::DataPath() + "bundles";
    // The paths are quoted for the shell so that spaces survive. The tool's own output is dropped;
    // if it exits with a status other than 0, the command line is printed instead.
    const std::string cmd =
        std::string("'") + VKTA_PACK_EXE + "' bundles '" + src + "' '" + out + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    LoadAndCheck();
}
#endif

} // namespace
