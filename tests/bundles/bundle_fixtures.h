#pragma once
// Bundles made by the tests: written into the data folder's "bundles/" with a manifest bundle.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bundles/BundlesTypes.h"
#include "bundles/ResourceManager.h"
#include "content/DataFolder.h"
#include "engine/assets/Font.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Material.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Hash128.h"
#include "engine/serial/ComponentTypes.h"
#include "platform/SDKManager.h"
#include "support/TestSupport.h"

namespace btest {

struct Payload {
    std::string name;
    std::string type;
    std::string payload;
};

struct Bundle {
    std::string name; // full name, "fonts.zh_cn" for a variant
    std::vector<std::string> deps;
    std::vector<Payload> assets;
    bool writeFile = true;
    // The full dependency list as the manifest gives it, when not the one the direct lists imply.
    std::optional<std::vector<std::string>> allDeps = std::nullopt;
    // The manifest's variant, when it is not what follows the first "." of the name.
    std::optional<std::string> variant = std::nullopt;
};

// A component holding assets, so templates can refer to other bundles.
class Holder : public engine::Behaviour {
public:
    std::string typeName() const override { return "Holder"; }
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Font> font;
    void Visit(engine::FieldVisitor& v) {
        v.Field("material", material);
        v.Field("font", font);
    }
};

// A 2 x 2 PNG.
inline std::string Png() {
    const std::vector<std::uint8_t> rgba(2 * 2 * 4, 200);
    const auto bytes = engine::ImageCodec::EncodePng(2, 2, rgba.data());
    return std::string(bytes.begin(), bytes.end());
}

// A template "name" whose root holds the material and font given as {"asset", "bundle"} refs.
inline std::string HolderTemplate(const std::string& name, const std::string& matBundle,
                                  const std::string& fontBundle) {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "Holder", "fields": {"material": {"asset": "HeroMat", "bundle": ")" +
           matBundle + R"("}, "font": {"asset": "Main", "bundle": ")" + fontBundle +
           R"("}}}], "children": []})";
}

inline std::string FontJson(int size) {
    return R"({"fontSize": )" + std::to_string(size) +
           R"(, "lineHeight": 20, "characters": [{"index": 65, "advance": 7}]})";
}

// Writes the bundles and the manifest bundle "bundles" (manifest order = the order given).
inline void WriteBundles(const std::vector<Bundle>& bundles) {
    const std::string dir = Brimwork::DataFolder::DataPath() + "bundles/";
    std::vector<engine::AssetBundleManifest::Entry> entries;
    for (const Bundle& b : bundles) {
        engine::BundleWriter w(b.name);
        for (const Payload& a : b.assets) {
            ASSERT_TRUE(w.Add(a.name, a.type, a.payload, a.name + "." + a.type));
        }
        std::string error;
        const std::string bytes = w.Finish(error);
        ASSERT_FALSE(bytes.empty()) << error;
        if (b.writeFile) {
            vtest::WriteFile(dir + b.name, bytes);
        }
        engine::AssetBundleManifest::Entry e;
        e.name = b.name;
        const size_t dot = b.name.find('.');
        e.variant = b.variant ? *b.variant : dot == std::string::npos ? "" : b.name.substr(dot + 1);
        e.hash = engine::Hash128::Compute(bytes);
        e.dependencies = b.deps;
        entries.push_back(e);
    }
    std::string error;
    ASSERT_TRUE(engine::AssetBundleManifest::FillAllDependencies(entries, error)) << error;
    for (size_t i = 0; i < bundles.size(); ++i) {
        if (bundles[i].allDeps) {
            entries[i].allDependencies = *bundles[i].allDeps;
        }
    }
    engine::BundleWriter m("bundles");
    m.Add("AssetBundleManifest", "AssetBundleManifest", engine::AssetBundleManifest::Write(entries),
          "manifest.json");
    ASSERT_TRUE(m.WriteFile(dir + "bundles", error)) << error;
}

// A hero template in "prefabs-hero" -> "materials" -> "textures", and "prefabs-hero" -> "fonts"
// with the variants "fonts.ja_jp" (size 11) and "fonts.zh_cn" (size 22), in that manifest order.
inline std::vector<Bundle> HeroBundles() {
    return {
        {"textures", {}, {{"hero", "Texture2D", Png()}}},
        {"materials",
         {"textures"},
         {{"HeroMat", "Material",
           R"({"shader": "Standard", "textures": {"_MainTex": {"asset": "hero", "bundle": "textures"}}})"}}},
        {"fonts.ja_jp", {}, {{"Main", "Font", FontJson(11)}}},
        {"fonts.zh_cn", {}, {{"Main", "Font", FontJson(22)}}},
        {"prefabs-hero",
         {"materials", "fonts.ja_jp"},
         {{"Hero", "ObjectTemplate", HolderTemplate("Hero", "materials", "fonts")}}},
    };
}

class ManagerTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::ComponentTypes::Register<Holder>("Holder");
        Brimwork::RegisterBundlesTypes();
        SDKManager::RES_KEY = "";
        Brimwork::ResourceManager::SetActiveVariants({});
        host_ = engine::SceneObject::Create("GameManager");
        mgr_ = host_->AddComponent<Brimwork::ResourceManager>();
    }
    void TearDown() override {
        SDKManager::RES_KEY = "";
        vtest::EngineTest::TearDown();
    }

public:
    // A new manager with no bundles loaded.
    void Fresh() {
        engine::AssetBundle::UnloadAllAssetBundles(false);
        engine::Engine::DestroyImmediate(host_);
        host_ = engine::SceneObject::Create("GameManager");
        mgr_ = host_->AddComponent<Brimwork::ResourceManager>();
        Brimwork::ResourceManager::SetActiveVariants({});
    }
    // Initialize with the resource key and wait for the manifest.
    void Init(const std::string& resKey) {
        SDKManager::RES_KEY = resKey;
        bool ok = false;
        mgr_->Initialize("ignored", [&] { ok = true; });
        ASSERT_TRUE(StepUntil([&] { return ok; }));
        ASSERT_TRUE(mgr_->manifest());
    }
    // Steps until the manager has no pending request for `key`.
    bool Settle(const std::string& key) {
        return StepUntil([&] { return !mgr_->HasPendingRequests(key); });
    }

    engine::SceneObject* host_ = nullptr;
    Brimwork::ResourceManager* mgr_ = nullptr;
};

} // namespace btest
