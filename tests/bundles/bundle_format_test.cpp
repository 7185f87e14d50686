// The bundle file itself: writing, reading, decoders, the cache and the built-in resource folder.
#include "bundle_fixtures.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/AudioMixer.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/bundle/AssetBundleCreateRequest.h"
#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleCache.h"
#include "engine/bundle/Resources.h"
#include "engine/bundle/SpriteRenderer.h"
#include "engine/bundle/StoredAssetTypes.h"
#include "engine/render/LightProbes.h"

using namespace btest;
using namespace engine;

namespace {

// A test-only asset type with two fields. The test below registers it under "Test.Catalogue",
// which is not what typeName() returns, and the stored payload's "type" uses that registered name.
class Catalogue : public engine::Asset {
public:
    std::string typeName() const override { return "Catalogue"; }
    int size = 0;
    std::vector<std::string> tiles;
    // The names given here match the keys under "fields" in the stored payload, so the two have to
    // change together.
    void Visit(FieldVisitor& v) {
        v.Field("size", size);
        v.Field("tiles", tiles);
    }
};

// Builds a complete 48-byte WAV: a 12-byte RIFF header, a 24-byte format chunk, an 8-byte data
// header and 4 bytes of samples.
std::string Wav() {
    // 2 frames of 16-bit mono at 8000 Hz.
    std::string w = "RIFF";
    // Both lambdas append the integer's bytes in host order, which matches the little-endian
    // layout of RIFF on a little-endian machine.
    auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 4 of samples.
    u32(36 + 4);
    w += "WAVEfmt ";
    u32(16);
    // PCM, one channel, 8000 frames per second. The byte rate that follows is 8000 * 2 = 16000,
    // and the block size is 2 bytes because a frame is one 16-bit sample.
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    w += "data";
    u32(4);
    u16(0);
    u16(0x4000);
    return w;
}

// Builds a bundle purely in memory, with no file and no manifest, so the manager is not involved.
// The checks on it are EXPECT rather than ASSERT because ASSERT needs a function returning void;
// callers test the returned pointer themselves.
std::shared_ptr<AssetBundle> Make(std::vector<btest::Payload> assets, const std::string& name = "kit") {
    BundleWriter w(name);
    for (auto& a : assets) {
        w.Add(a.name, a.type, a.payload);
    }
    std::string error;
    std::string bytes = w.Finish(error);
    EXPECT_FALSE(bytes.empty()) << error;
    return AssetBundle::LoadFromMemory(std::move(bytes), name);
}

} // namespace

TEST_F(ManagerTest, DecodersGiveEveryAssetKind) {
    // Registered before anything is loaded, so that the stored type name of "tiles" can be turned
    // into a Catalogue.
    StoredAssetTypes::Register<Catalogue>("Test.Catalogue");
    // Payloads refer to each other by bare asset name within the bundle: "icon" uses "img" and
    // "ctl" uses "run". "bad" has a colour of only two components, so it is there to fail.
    auto kit = Make(
        {{"img", "Texture2D", Png()},
         {"icon", "Sprite",
          R"({"texture": "img", "rect": [0, 0, 1, 2], "pivot": [0, 1], "pixelsPerUnit": 50})"},
         {"mix", "AudioMixer",
          R"({"groups": ["Master/Music", "Master/Sound"], "volumes": {"Master/Music": -6}})"},
         {"beep", "AudioClip", Wav()},
         {"run", "AnimationClip", R"({"length": 2, "events": [{"time": 1, "functionName": "Step"}],
                        "curves": [{"path": "", "type": "Transform", "property": "x", "keys": [{"time": 0, "value": 1}]}]})"},
         {"ctl", "AnimatorController",
          R"({"states": [{"name": "Run", "motion": "run"}], "defaultState": "Run"})"},
         {"probes", "LightProbes",
          R"({"positions": [0, 1, 2], "coefficients": [[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]]})"},
         {"tiles", "Test.Catalogue",
          R"({"type": "Test.Catalogue", "fields": {"size": 3, "tiles": ["a", "b"]}})"},
         {"bad", "Material", R"({"colors": {"_Color": [1, 2]}})"}});
    ASSERT_TRUE(kit);
    auto img = kit->LoadAsset<Texture2D>("img");
    ASSERT_TRUE(img);
    EXPECT_EQ(kit->LoadAsset<Texture2D>("img"), img); // decoded once, same object after
    auto icon = kit->LoadAsset<Sprite>("icon");
    ASSERT_TRUE(icon);
    // Comparing pointers shows that the sprite's reference resolves to the texture already loaded,
    // not to a second copy.
    EXPECT_EQ(icon->texture(), img);
    // The rect is stored as x, y, width, height, so [0, 0, 1, 2] gives a height of 2.
    EXPECT_EQ(icon->rect().height, 2.0f);
    auto whole = kit->LoadAsset<Sprite>("img"); // an image loads as a sprite over the whole texture
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rect().width, 2.0f);
    auto mix = kit->LoadAsset<AudioMixer>("mix");
    ASSERT_TRUE(mix);
    ASSERT_TRUE(mix->FindGroup("Master/Music"));
    EXPECT_FLOAT_EQ(mix->FindGroup("Master/Music")->volumeDb(), -6.0f);
    // "Sound" is only the last part of "Master/Sound", so a partial path is enough to match, and
    // "Master/Music" stays out.
    EXPECT_EQ(mix->FindMatchingGroups("Sound").size(), 1u);
    auto beep = kit->LoadAsset<AudioClip>("beep");
    ASSERT_TRUE(beep);
    // 4 bytes of data at 2 bytes per mono frame give 2 samples.
    EXPECT_EQ(beep->samples(), 2);
    auto ctl = kit->LoadAsset<AnimatorController>("ctl");
    ASSERT_TRUE(ctl);
    ASSERT_EQ(ctl->states().size(), 1u);
    EXPECT_EQ(ctl->states()[0].motion, kit->LoadAsset<AnimationClip>("run"));
    EXPECT_EQ(kit->LoadAsset<AnimationClip>("run")->events().size(), 1u);
    EXPECT_EQ(kit->LoadAsset<LightProbes>("probes")->count(), 1);
    auto tiles = kit->LoadAsset<Catalogue>("tiles");
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->size, 3);
    EXPECT_EQ(tiles->tiles, (std::vector<std::string>{"a", "b"}));
    // Capture begins just before the failing load. The bundle itself opened despite the bad
    // payload, so the failure belongs to that one asset and is reported as a warning carrying its
    // name.
    vtest::LogCapture log;
    EXPECT_FALSE(kit->LoadAsset<Material>("bad"));
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "\"bad\""));
    EXPECT_FALSE(kit->LoadAsset<Texture2D>("icon")); // a name of another type only
    // Of the nine assets only "img" is stored as Texture2D; the sprite that refers to it is not
    // counted.
    EXPECT_EQ(kit->LoadAllAssets(AssetTypeFilter::Of<Texture2D>()).size(), 1u);
}

TEST_F(ManagerTest, ReaderRefusesBrokenArchives) {
    BundleWriter good("g");
    good.Add("a", "TextAsset", "A");
    std::string error;
    const std::string bytes = good.Finish(error);
    struct Case {
        const char* what;
        std::string data;
    };
    // A ZIP keeps its central directory at the end, so cutting off the second half removes it.
    std::string truncated = bytes.substr(0, bytes.size() / 2);
    std::string flipped = bytes;
    // XOR with a non-zero mask is certain to change the byte, though which part of the archive it
    // hits depends on the layout.
    flipped[flipped.size() / 3] ^= 0x5a;
    BundleWriter noTable("n");
    const Case cases[] = {{"empty", ""}, {"not a zip", "hello"}, {"truncated", truncated}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(BundleArchive::Open(std::make_shared<const std::string>(c.data), why), nullptr);
        EXPECT_FALSE(why.empty());
    }
    // A damaged payload is refused when read, never returned short.
    std::string why;
    // The flipped byte may make Open refuse the archive or may pass unnoticed until Read, so both
    // outcomes are accepted. What must not come out is a payload other than nothing or the whole
    // "A".
    if (auto a = BundleArchive::Open(std::make_shared<const std::string>(flipped), why)) {
        std::string out;
        a->Read(0, out, why);
        EXPECT_TRUE(out.empty() || out == "A");
    }
    // The undamaged bytes are opened last as a control: the refusals above come from the damage
    // and not from how the archive was written.
    auto a = BundleArchive::Open(std::make_shared<const std::string>(bytes), why);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->name(), "g");
    std::string out;
    ASSERT_TRUE(a->Read(0, out, why));
    EXPECT_EQ(out, "A");
}

TEST_F(ManagerTest, CacheKeysByAddressAndHashThreaded) {
    BundleWriter w("c");
    w.Add("a", "TextAsset", "A");
    std::string error;
    ASSERT_TRUE(w.WriteFile(temp().file("c"), error));
    // The hash is taken over the bytes as they are on disk, the same ones the download will read.
    const std::string bytes = vtest::ReadFile(temp().file("c"));
    const Hash128 hash = Hash128::Compute(bytes);
    const std::string url = "file:///" + temp().file("c");
    // Starts from an empty cache, so the first request has to read the source file.
    BundleCache::Clear();
    auto first = AssetBundle::LoadFromCacheOrDownload(url, hash);
    // Requests finish over several frames, so each one is stepped until done. A failed request
    // also becomes done, and then has a null bundle.
    ASSERT_TRUE(StepUntil([&] { return first->isDone(); }));
    ASSERT_TRUE(first->assetBundle());
    EXPECT_TRUE(BundleCache::IsCached(url, hash));
    first->assetBundle()->Unload(false);
    // The cached copy serves the same hash even when the source is gone.
    std::filesystem::remove(temp().file("c"));
    auto again = AssetBundle::LoadFromCacheOrDownload(url, hash);
    ASSERT_TRUE(StepUntil([&] { return again->isDone(); }));
    ASSERT_TRUE(again->assetBundle());
    EXPECT_EQ(again->assetBundle()->LoadAsset<TextAsset>("a")->text(), "A");
    // Another hash reads the source again (and fails: it is gone); a wrong checksum fails too.
    auto changed = AssetBundle::LoadFromCacheOrDownload(url, Hash128::Compute("other"));
    ASSERT_TRUE(StepUntil([&] { return changed->isDone(); }));
    EXPECT_FALSE(changed->assetBundle());
    // The source is put back so that the checksum is the only thing left that can make the next
    // request fail.
    vtest::WriteFile(temp().file("c"), bytes);
    // Flipping the lowest bit of the right CRC gives a value that is sure to differ from it.
    auto crc = AssetBundle::LoadFromCacheOrDownload(url, Hash128(), BundleCache::Crc32(bytes) ^ 1);
    ASSERT_TRUE(StepUntil([&] { return crc->isDone(); }));
    EXPECT_FALSE(crc->assetBundle());
    EXPECT_NE(crc->error().find("checksum"), std::string::npos);
}

TEST_F(ManagerTest, BuiltInResourcesLoadByPath) {
    // The folder "ui.v2" has a dot in its name, so a path such as "ui.v2/gold" must not be taken
    // to have the extension ".v2/gold".
    Resources::SetRoot(temp().file("res"));
    vtest::WriteFile(temp().file("res/ui.v2/gold.png"), Png());
    vtest::WriteFile(temp().file("res/mats/Gold.mat"),
                     R"({"shader": "UI/HSB", "textures": {"_MainTex": "ui.v2/gold"}})");
    auto sprite = mgr_->LoadSprite("ui.v2/gold.png");
    ASSERT_TRUE(sprite);
    // With or without ".png", the path leads to the same texture object.
    EXPECT_EQ(mgr_->LoadTexture("ui.v2/gold"), sprite->texture());
    auto mat = mgr_->LoadMaterial("mats/Gold");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shaderName(), "UI/HSB");
    EXPECT_EQ(mat->mainTexture(), sprite->texture());
    // This path would lead back to the existing gold.png if ".." were followed, so null means the
    // path was refused, not that the file is absent.
    EXPECT_FALSE(mgr_->LoadTexture("../res/ui.v2/gold"));
    EXPECT_FALSE(mgr_->LoadAnimationClip("nothing"));
    // The new object shares the sprite loaded earlier, as the pointer comparison below shows.
    SceneObject* o = mgr_->CreateSprite("ui.v2/gold");
    ASSERT_TRUE(o->GetComponent<SpriteRenderer>());
    EXPECT_EQ(o->GetComponent<SpriteRenderer>()->sprite(), sprite);
}
