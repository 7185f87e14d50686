// vkta-pack's bundle building: deterministic output, inferred dependencies, loadable bundles.
#include <cstdlib>
#include <filesystem>

#include "bundle_fixtures.h"
#include "engine/assets/Texture2D.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"

#ifndef VKTA_PACK_EXE
// This fallback applies only when the build sets no path; a bare name without a slash is then
// looked up by the shell through PATH.
#define VKTA_PACK_EXE "vkta-pack"
#endif
#ifndef VKTA_BUNDLE_FIXTURES
#define VKTA_BUNDLE_FIXTURES "tests/fixtures/bundles"
#endif

using namespace btest;
namespace fs = std::filesystem;

namespace {

// Runs the packer through the shell and returns the raw status from std::system, so callers
// compare it with 0 only and don't read it as an exit code. The single quotes keep paths with
// spaces in one piece.
int Pack(const std::string& src, const std::string& out) {
    const std::string cmd =
        std::string("'") + VKTA_PACK_EXE + "' bundles '" + src + "' '" + out + "' >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

// Reads a whole tree into a map keyed by relative path with forward slashes. The map sorts its
// keys, so two trees compare equal whatever order the directory iterator visits them in.
// Directories get no entry of their own.
std::map<std::string, std::string> Files(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) {
            out[fs::relative(e.path(), dir).generic_string()] = vtest::ReadFile(e.path().string());
        }
    }
    return out;
}

} // namespace

TEST_F(ManagerTest, PackerIsDeterministicAndItsBundlesLoadThreaded) {
    const std::string one = temp().file("one"), two = temp().file("two");
    ASSERT_EQ(Pack(VKTA_BUNDLE_FIXTURES, one), 0);
    ASSERT_EQ(Pack(VKTA_BUNDLE_FIXTURES, two), 0);
    const auto a = Files(one), b = Files(two);
    EXPECT_EQ(a, b); // same input, same bytes (and so the same hashes)
    ASSERT_TRUE(a.count("bundles"));
    ASSERT_TRUE(a.count("ui/prefabs-unitarcher"));

    const std::string data = Brimwork::DataFolder::DataPath() + "bundles/";
    // The packed files must be in the data folder before Init, because the manifest is used right
    // after it.
    for (const auto& [rel, bytes] : a) {
        vtest::WriteFile(data + rel, bytes);
    }
    Init("zh_cn");
    const auto& m = *mgr_->manifest();
    EXPECT_EQ(m.GetAllAssetBundles(),
              (std::vector<std::string>{"fonts.ja_jp", "fonts.zh_cn", "fonts.zh_tw", "lang", "materials",
                                        "prefabs-hero", "textures", "ui-loc.ja_jp", "ui-loc.zh_tw",
                                        "ui/prefabs-unitarcher"}));
    EXPECT_EQ(m.GetDirectDependencies("prefabs-hero"),
              (std::vector<std::string>{"fonts.ja_jp", "materials"}));
    // "textures" is missing from the direct list above and appears only here, so it is reached
    // through one of the direct dependencies.
    EXPECT_EQ(m.GetAllDependencies("prefabs-hero"),
              (std::vector<std::string>{"fonts.ja_jp", "materials", "textures"}));
    // The manifest's hash is taken over the bytes of the packed file itself, so a single changed
    // byte would change it.
    EXPECT_EQ(m.GetAssetBundleHash("textures"), engine::Hash128::Compute(a.at("textures")));

    auto hero = mgr_->LoadAbPrefab("prefabs-hero", "Hero");
    ASSERT_TRUE(hero);
    engine::SceneObject* copy = engine::Instantiate(*hero);
    auto* holder = copy->GetComponent<Holder>();
    ASSERT_TRUE(holder && holder->material && holder->font);
    EXPECT_EQ(holder->font->fontSize(), 22);
    ASSERT_TRUE(holder->material->mainTexture());
    EXPECT_EQ(holder->material->mainTexture()->width(), 2);
    auto po = mgr_->LoadAbText("lang", "zh_cn.po");
    ASSERT_TRUE(po);
    EXPECT_EQ(po->text(), "msgid \"hello\"\nmsgstr \"ni hao\"\n");
    int calls = 0;
    mgr_->LoadAbPrefab("UnitArcher", [&](const Brimwork::ScriptRef*, const Brimwork::ObjectList& objs) {
        // Counted before the ASSERT, which on failure returns from this lambda only and not from
        // the test.
        ++calls;
        ASSERT_TRUE(objs.at(0));
    });
    ASSERT_TRUE(Settle("ui/prefabs-unitarcher"));
    EXPECT_EQ(calls, 1);
}

TEST_F(ManagerTest, PackerRefusesBadSources) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
    };
    // Each entry is a small source tree with one thing wrong, given as relative path and file
    // text. In the first, x.mat refers to a bundle "nope" that no folder provides; in the second,
    // a and b depend on each other.
    const Case cases[] = {
        {"unknown referenced bundle",
         {{"a/x.mat", R"({"textures": {"_MainTex": {"asset": "t", "bundle": "nope"}}})"}}},
        {"dependency cycle",
         {{"a/bundle.json", R"({"dependencies": ["b"]})"}, {"b/bundle.json", R"({"dependencies": ["a"]})"}}},
        {"malformed JSON payload", {{"a/x.prefab", "{"}}},
        {"name climbing out", {{"a/bundle.json", R"({"name": "../evil"})"}}},
        {"stored asset without type", {{"a/x.asset", R"({"fields": {}})"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh source folder for each case, so files of an earlier case can't be what makes a
        // later one fail.
        vtest::TempDir src;
        for (const auto& [rel, text] : c.files) {
            vtest::WriteFile(src.file(rel), text);
        }
        EXPECT_NE(Pack(src.path(), temp().file("out")), 0);
    }
}
