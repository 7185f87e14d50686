// The script finder: templates, the file map, rooted names and the path rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "lua/LuaApi.h"

namespace {

class FinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp.path() + "/script";
        for (const char* f : {"d.lua", "u.lua", "m.lua", "p.pb", "Plain.lua", "3rd/Dup.lua"}) {
            vtest::WriteFile(root + "/" + f, "return '" + std::string(f) + "'");
        }
        finder = std::make_unique<lua::FileFinder>();
        finder->setScriptRoot(root);
        state = std::make_unique<lua::State>(); // adds root + "/?.lua" itself
        for (const char* sub : {"", "/3rd", "/UI", "/CommonScript/Logic", "/CommonScript/Data",
                                "/CommonScript/Core", "/Protocol"}) {
            state->AddSearchPath(root + sub);
        }
        finder->AddSearchPath(root + "/Protocol/?");
        finder->SetFileMap({{"Logic/Game.lua", "d"},
                            {"CommonScript/Logic/Unit.lua", "u"},
                            {"Main.lua", "m"},
                            {"Protocol/login.pb", "p"},
                            {"Dup.lua", "gone"}});
    }
    void TearDown() override {
        state.reset();
        finder.reset();
    }

    vtest::TempDir temp;
    std::string root;
    std::unique_ptr<lua::FileFinder> finder;
    std::unique_ptr<lua::State> state;
};

TEST_F(FinderTest, ListIsExactlyTheEightTemplates) {
    const std::vector<std::string> want = {
        root + "/?.lua",
        root + "/3rd/?.lua",
        root + "/UI/?.lua",
        root + "/CommonScript/Logic/?.lua",
        root + "/CommonScript/Data/?.lua",
        root + "/CommonScript/Core/?.lua",
        root + "/Protocol/?.lua",
        root + "/Protocol/?",
    };
    EXPECT_EQ(finder->searchPaths(), want);
    // The state's own package paths are empty: nothing outside the finder is searched.
    EXPECT_EQ(state->DoString("return package.path .. '|' .. package.cpath")[0].ToString(), "|");
}

TEST_F(FinderTest, FindFileTable) {
    struct Case {
        std::string name;
        std::optional<std::string> want; // relative to root when it starts without "/"
    };
    const std::vector<Case> cases = {
        {"Logic/Game", "d.lua"},              // worked example: key Logic/Game.lua
        {"Logic/Game.lua", "d.lua"},          // a trailing ".lua" gives the same candidate
        {"CommonScript/Logic/Unit", "u.lua"}, // first template
        {"Unit", "u.lua"},                    // fourth template, key CommonScript/Logic/Unit.lua
        {"Main", "m.lua"},
        {"Main.lua", "m.lua"},
        {"login.pb", "p.pb"},   // extension-less template keeps the file's own extension
        {"Plain", "Plain.lua"}, // not in the map: found under its plain path
        {"Dup", "3rd/Dup.lua"}, // listed but its stored copy is missing: falls through
        {"Nothing", std::nullopt},
        {"", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> got = finder->FindFile(c.name);
        if (!c.want) {
            EXPECT_FALSE(got.has_value());
        } else if (c.want->empty()) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, "");
        } else {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, root + "/" + *c.want);
        }
    }
}

TEST_F(FinderTest, RootedNamesReturnAtOnce) {
    EXPECT_EQ(finder->FindFile("/x/y"), std::optional<std::string>("/x/y.lua"));
    EXPECT_EQ(finder->FindFile("/x/y.lua"), std::optional<std::string>("/x/y.lua"));
    EXPECT_FALSE(finder->ReadFile("/x/y").has_value()); // no such file: nothing to read
}

TEST_F(FinderTest, WithoutMapNamesStandAsTheyAre) {
    finder->ClearFileMap();
    EXPECT_FALSE(finder->FindFile("Logic/Game").has_value());
    EXPECT_EQ(finder->FindFile("Plain"), std::optional<std::string>(root + "/Plain.lua"));
    EXPECT_EQ(finder->FindFile("Dup"), std::optional<std::string>(root + "/3rd/Dup.lua"));
}

TEST_F(FinderTest, PathRule) {
    const auto before = finder->searchPaths();
    state->AddSearchPath(root + "/UI"); // already listed: nothing moves
    EXPECT_EQ(finder->searchPaths(), before);
    try {
        state->AddSearchPath("Lua");
        FAIL() << "a relative path was accepted";
    } catch (const lua::Error& e) {
        EXPECT_STREQ(e.what(), "Lua is not a full path");
    }
    state->AddSearchPath("C:\\tmp");
    EXPECT_EQ(finder->searchPaths().back(), "C:/tmp/?.lua");
}

TEST_F(FinderTest, RequireAndDoFileGoThroughTheMap) {
    EXPECT_EQ(state->DoString("return require 'Logic.Game'")[0].ToString(), "d.lua");
    EXPECT_EQ(state->DoString("return require 'CommonScript.Logic.Unit'")[0].ToString(), "u.lua");
    EXPECT_EQ(state->DoFile("Main")[0].ToString(), "m.lua");
    EXPECT_EQ(state->DoFile("Main.lua")[0].ToString(), "m.lua");
    // A file in the working folder must not shadow content: the default "./?.lua" is gone.
    auto r = state->DoString("local ok, err = pcall(require, 'NoSuchModule') return tostring(ok) .. err");
    EXPECT_NE(r[0].ToString().find("false"), std::string::npos);
    EXPECT_NE(r[0].ToString().find("through the script finder"), std::string::npos);
}

TEST_F(FinderTest, MissingFileNamesTheFileAndThePathsTried) {
    try {
        state->DoFile("Nowhere");
        FAIL();
    } catch (const lua::Error& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("Nowhere"), std::string::npos);
        EXPECT_NE(msg.find(root + "/CommonScript/Core/Nowhere.lua"), std::string::npos);
        EXPECT_NE(msg.find(root + "/Protocol/Nowhere"), std::string::npos);
    }
}

// A finder with its own index of stored files replaces only the lookup: the template search, the
// extension rule, the fall-through to plain files and the candidate list all follow it.
class IndexedFinder : public lua::FileFinder {
protected:
    std::optional<std::string> LookUpStored(const std::string& relativePath) const override {
        if (relativePath == "Logic/Game.lua") {
            return "u";
        }
        if (relativePath == "Protocol/login.pb") {
            return "p";
        }
        return std::nullopt;
    }
};

TEST_F(FinderTest, OverriddenLookUpServesTheWholeSearch) {
    IndexedFinder indexed;
    indexed.setScriptRoot(root);
    indexed.AddSearchPath(root + "/?.lua");
    indexed.AddSearchPath(root + "/?");
    indexed.SetFileMap({{"Logic/Game.lua", "d"}}); // the default lookup is not asked
    EXPECT_EQ(indexed.FindFile("Logic/Game"), std::optional<std::string>(root + "/u.lua"));
    EXPECT_EQ(indexed.FindFile("Protocol/login.pb"), std::optional<std::string>(root + "/p.pb"));
    EXPECT_EQ(indexed.FindFile("Plain"), std::optional<std::string>(root + "/Plain.lua"));
    EXPECT_EQ(indexed.Candidates("Logic/Game"),
              (std::vector<std::string>{root + "/u.lua", root + "/Logic/Game"}));
    EXPECT_EQ(indexed.ReadFile("Logic/Game"), std::optional<std::string>("return 'u.lua'"));
}

TEST_F(FinderTest, NewFinderReplacesTheCurrentOne) {
    EXPECT_EQ(&lua::FileFinder::Current(), finder.get());
    {
        lua::FileFinder second;
        EXPECT_EQ(&lua::FileFinder::Current(), &second);
    }
}

} // namespace
