// The shared utilities as scripts see them: Ostrel.Util, DestroyCallback and Ostrel.ClientProfiler.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ClientProfiler.h"
#include "common/CommonTypes.h"
#include "common/DestroyCallback.h"
#include "common/Util.h"
#include "common/lua_common.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "support/TestSupport.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Ostrel::Util;

// Drives the shared C++ helpers through Lua chunks, with the engine's bindings and the common ones
// in one state. Most checks compare a chunk's result as text; Call hands C++ objects to a chunk,
// and ErrorOf gives the message of one that must fail. The tests look at what the binding adds:
// argument conversion, results returned side by side, error texts and the identity of functions.
class LuaCommonTest : public ltest::ScriptedTest {
protected:
    void Prepare() override {
        engine::Input::Reset();
        // Component types are registered by name here, before any chunk runs.
        CommonTypes::Register();
    }
    void Register(lua::Registry& reg) override {
        // The engine's set is needed beside the common one because the chunks also use GameObject,
        // Texture2D, Vector3 and Object.
        lua::RegisterAll(reg, {lua::RegisterEngine, RegisterCommon});
    }
    void TearDown() override {
        // The Lua state closes first, while the engine objects that its values refer to still
        // exist.
        lua.reset();
        engine::Input::Reset();
        ltest::ScriptedTest::TearDown();
    }

public:
    // A chunk that returns a function, called with C++ values.
    template <class... A> std::string Call(const std::string& chunk, const A&... args) {
        // Running the chunk only yields the function; the C++ arguments go in with the second
        // call. That spares the tests from turning object pointers into chunk text.
        auto r = (*lua)->DoString(chunk);
        auto out = r.at(0).Call(args...);
        // Only the first result is looked at. A function that returns nothing, like the
        // texture-saving one below, gives "nil".
        return out.empty() ? "nil" : out[0].ToString();
    }
    // The tag matters to Raycast, which looks up the main camera itself. The screen helpers are
    // handed their camera and work with any tag.
    engine::Camera* MakeCamera(Vec3 position, const std::string& tag) {
        engine::SceneObject* o = engine::SceneObject::Create("Camera");
        o->setTag(tag);
        o->transform()->setPosition(position);
        return o->AddComponent<engine::Camera>();
    }
};

TEST_F(LuaCommonTest, UtilMembersAnswerScripts) {
    std::vector<std::string> asked;
    Util::SetScriptFileReader([&](const std::string& name) -> std::optional<Util::Bytes> {
        asked.push_back(name);
        if (name == "missing.lua") {
            return std::nullopt;
        }
        // The zero byte in the middle checks that file contents cross into Lua with their length.
        // A copy that stopped at the zero would have length 2 and not the expected 4.
        return Util::Bytes{'o', 'k', 0, '!'};
    });
    vtest::LogCapture log;
    // The DES helpers hand the input back when they fail, as with a 7-character key where DES
    // needs 8, or with text that is not base64. The round-trip case therefore first checks that
    // the encrypted text differs from the source: had both calls failed, the unchanged text would
    // look like a successful round trip.
    const std::vector<Case> cases = {
        {"return Ostrel.Util.IsMobile()", "true"},
        {"return Ostrel.Util.IsPointerOverUIObject()", "false"}, // no event system
        {"return Ostrel.Util.IsTouchOverUIObject()", "false"},   // no touch
        // Characters outside the basic plane go; the dingbat stays (that is the component's job).
        {"return Ostrel.Util.EmojiFilter('a\\240\\159\\152\\128b\\226\\156\\130')", "ab\xE2\x9C\x82"},
        {"return Ostrel.Util.FormatRfc822Date():match("
         "'^%u%l%l, %d%d %u%l%l %d%d%d%d %d%d:%d%d:%d%d GMT$') ~= nil",
         "true"},
        {"local c = Ostrel.Util.EncryptDES('h\\195\\169llo w\\195\\182rld', 'abcdefgh') "
         "return c ~= 'h\\195\\169llo w\\195\\182rld' and Ostrel.Util.DecryptDES(c, 'abcdefgh')",
         "h\xC3\xA9llo w\xC3\xB6rld"},
        {"return Ostrel.Util.EncryptDES('text', 'abcdefg')", "text"}, // a 7-character key
        {"return Ostrel.Util.DecryptDES('not base64!', 'abcdefgh')", "not base64!"},
        {"local go = GameObject('M') Ostrel.Util.CommonRoateFromDir(go, 3) "
         "return string.format('%.0f', go.transform.localEulerAngles.y)",
         "270"},
        {"local go = GameObject('M') Ostrel.Util.CommonRoateFromDir(go, 7) "
         "return string.format('%.0f', go.transform.localEulerAngles.y)",
         "90"},
        {"local b = Ostrel.Util.ReadFile('ui/panel.lua') return #b .. b:sub(1, 2) .. b:sub(4)", "4ok!"},
        {"return Ostrel.Util.ReadFile('missing.lua') == nil", "true"},
        {"Ostrel.Util.SetSubAssets({}, 'Assets/x') Ostrel.Util.SetSubAssets() return 'ok'", "ok"},
        // Only what the scripts are meant to see.
        {"return Ostrel.Util.SubArray == nil and Ostrel.Ex == nil and Loom == nil and "
         "Ostrel.UICoroutine == nil and Ostrel.DownloadItem == nil and EmojiFilter == nil",
         "true"},
    };
    Expect(cases);
    // The capture spans the whole list, so this asks only that some case logged the word and does
    // not say which.
    EXPECT_TRUE(log.contains("catch"));
    EXPECT_TRUE(log.contains("ReadFile:ui/panel.lua"));
    // The list is exact: each ReadFile call asks the reader once, in the order of the cases.
    EXPECT_EQ(asked, (std::vector<std::string>{"ui/panel.lua", "missing.lua"}));
}

TEST_F(LuaCommonTest, UtilSavesTexturesToTheGivenPaths) {
    const std::string png = temp().file("shot.png");
    const std::string exr = temp().file("light.exr");
    // Both savers run in one function, the texture first. With a bad path the error comes from
    // SaveTexture and SaveLightMap is not reached, which is why the message checked at the end
    // names only the former.
    const std::string chunk = "return function(png, exr) local t = Texture2D(2, 2) "
                              "Ostrel.Util.SaveTexture(t, png) Ostrel.Util.SaveLightMap(t, exr) end";
    Call(chunk, png, exr);
    // The leading bytes show the real format and not just the file's ending: the eight-byte PNG
    // signature here, and the four-byte OpenEXR magic number below.
    EXPECT_EQ(vtest::ReadFile(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(vtest::ReadFile(exr).substr(0, 4), std::string("\x76\x2f\x31\x01", 4));

    const std::string bad = temp().file("no/such/folder/x.png");
    std::string err;
    // A script error comes out of Call as a C++ exception. Should nothing be thrown, err stays
    // empty and the prefix check after the block fails.
    try {
        Call(chunk, bad, bad);
    } catch (const std::exception& e) {
        err = e.what();
    }
    // The member's own text, as it raised it.
    EXPECT_EQ(err.rfind("Util.SaveTexture: cannot write ", 0), 0u) << err;
}

TEST_F(LuaCommonTest, UtilScreenHelpersTakeEngineObjects) {
    // An overlay canvas element, seen through a camera with one world unit per pixel.
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* el = engine::SceneObject::Create("Element");
    engine::RectTransform* rt = el->AddComponent<engine::Image>()->rectTransform();
    el->transform()->SetParent(canvas->transform(), false);
    rt->setAnchorMin(Vec2(0, 0));
    rt->setAnchorMax(Vec2(0, 0));
    rt->setSizeDelta(Vec2(100, 50));
    // The element then spans x 50 to 150 and y 75 to 125, the "50 75 100 50" expected below. Its
    // centre is also the zero point for GetAnchoredPosition: (110, 90) becomes (10, -10), with the
    // camera or with nil in its place.
    rt->setAnchoredPosition(Vec2(100, 100));
    engine::Camera* cam = MakeCamera(Vec3(640, 360, -10), "Untagged");
    cam->setOrthographic(true);
    // Half of the 720-pixel screen height, so one world unit is one pixel.
    cam->setOrthographicSize(360);

    EXPECT_EQ(Call("return function(rt, c) local r = Ostrel.Util.GetScreenRect(rt, c) "
                   "return string.format('%.0f %.0f %.0f %.0f', r.x, r.y, r.width, r.height) end",
                   rt, cam),
              "50 75 100 50");
    EXPECT_EQ(Call("return function(rt, c) local p = Ostrel.Util.GetScreenPosition(rt, c) "
                   "return string.format('%.0f %.0f', p.x, p.y) end",
                   rt, cam),
              "100 100");
    // Input.mousePosition is a Vector3; its x and y are the point.
    EXPECT_EQ(
        Call("return function(rt, c) local p = Ostrel.Util.GetAnchoredPosition(rt, Vector3(110, 90, 0), c) "
             "local q = Ostrel.Util.GetAnchoredPosition(rt, Vector2(110, 90), nil) "
             "return string.format('%.0f %.0f %.0f %.0f', p.x, p.y, q.x, q.y) end",
             rt, cam),
        "10 -10 10 -10");
}

TEST_F(LuaCommonTest, UtilRaycastGivesTheFlagAndARecord) {
    // The record comes back as a second result beside the flag. The chunk reads hit.distance
    // without testing hit first, so a miss must still give a record and not nil.
    const std::string chunk = "local ok, hit = Ostrel.Util.Raycast() "
                              "return tostring(ok) .. ',' .. tostring(hit ~= nil) .. ',' .. "
                              "string.format('%.1f', hit.distance) .. ',' .. tostring(hit.collider)";
    MakeCamera(Vec3(0, 0, -10), "MainCamera");
    engine::Input::SetMousePosition(Vec3(640, 360, 0));
    EXPECT_EQ(Eval(chunk), "false,true,0.0,nil"); // nothing there: an empty record

    // The same chunk is run again with a box in front of the camera, so the box alone changes the
    // answer.
    engine::SceneObject* box = engine::SceneObject::Create("Box");
    box->AddComponent<engine::BoxCollider>()->setSize(Vec3(2, 2, 2));
    // The front face is 9 units from the camera and the ray starts 0.3 in, at the near plane: 8.7.
    EXPECT_EQ(Eval(chunk), "true,true,8.7,BoxCollider: Box");
    // An explicit nil argument is accepted just like no argument.
    EXPECT_EQ(Eval("local ok, hit = Ostrel.Util.Raycast(nil) return hit.gameObject.name"), "Box");
}

TEST_F(LuaCommonTest, UtilFailuresAreClearScriptErrors) {
    // Each expected text is only the start of the message. Two kinds are told apart: a member that
    // got usable arguments and failed gives its own text with no position, while an argument of
    // the wrong type is stopped by the binding, with chunk and line in front. A plain transform is
    // neither a GameObject nor a RectTransform, so both of those calls fail at argument 1, and a
    // table is not taken for a string.
    const Case cases[] = {
        // The members' own texts reach the script as they stand...
        {"Ostrel.Util.Raycast()", "Util.Raycast: there is no main camera"},
        {"Ostrel.Util.CommonRoateFromDir(nil, 1)", "Util.CommonRoateFromDir: the object is missing"},
        {"Ostrel.Util.GetScreenPosition(nil, nil)", "Util.GetScreenPosition: the object is missing"},
        {"Ostrel.Util.ReadFile('main.lua')", "Util.ReadFile: there is no Lua manager"},
        {"Ostrel.Util.SaveTexture(nil, 'x.png')", "Util.SaveTexture: "},
        // ...while the binding's own conversion errors say where and for which member.
        {"Ostrel.Util.CommonRoateFromDir(GameObject('G').transform, 1)",
         "chunk:1: Ostrel.Util.CommonRoateFromDir: bad argument #1"},
        {"Ostrel.Util.GetScreenRect(GameObject('G').transform, nil)",
         "chunk:1: Ostrel.Util.GetScreenRect: bad argument #1"},
        {"Ostrel.Util.EncryptDES({}, 'abcdefgh')", "chunk:1: Ostrel.Util.EncryptDES: bad argument #1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string err = ErrorOf(c.chunk);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(err.rfind(c.want, 0), 0u) << err;
    }
}

TEST_F(LuaCommonTest, DestroyCallbacksTakeScriptFunctions) {
    // Results are packed into one string. In the first case the list f, g, f loses its first f,
    // which leaves two entries that run as g, f; the second OnDestroy finds the list empty and
    // adds nothing, hence "2:g,f:0". Lists read back count from 0, unlike Lua tables. In the third
    // case cbs[1] of {f, h, f} is therefore h: it is called, then removed, one f is removed after
    // it, and the remaining f runs on destroy, which gives "1:h,f".
    const std::vector<Case> cases = {
        // Adding twice runs twice; removing takes the first entry of the same function.
        {"local dc = GameObject('D'):AddComponent(DestroyCallback) local log = {} "
         "local function f() log[#log + 1] = 'f' end local function g() log[#log + 1] = 'g' end "
         "dc:AddDestroyCallback(f) dc:AddDestroyCallback(g) dc:AddDestroyCallback(f) "
         "dc:RemoveDestroyCallback(f) local n = #dc.OnDestoryCBs dc:OnDestroy() dc:OnDestroy() "
         "return n .. ':' .. table.concat(log, ',') .. ':' .. #dc.OnDestoryCBs",
         "2:g,f:0"},
        // A function that is not in the list removes nothing; nil is accepted and removes nothing.
        {"local dc = GameObject('D'):AddComponent(DestroyCallback) "
         "dc:AddDestroyCallback(function() end) dc:RemoveDestroyCallback(function() end) "
         "dc:RemoveDestroyCallback(nil) return #dc.OnDestoryCBs",
         "1"},
        // Entries read back are the same actions: callable, removable, and kept through a write.
        {"local dc = GameObject('D'):AddComponent(DestroyCallback) local log = {} "
         "local function f() log[#log + 1] = 'f' end local function h() log[#log + 1] = 'h' end "
         "dc.OnDestoryCBs = {f, h, f} local cbs = dc.OnDestoryCBs cbs[1]() "
         "dc:RemoveDestroyCallback(cbs[1]) dc.OnDestoryCBs = dc.OnDestoryCBs dc:RemoveDestroyCallback(f) "
         "local left = #dc.OnDestoryCBs dc:OnDestroy() return left .. ':' .. table.concat(log, ',')",
         "1:h,f"},
        // A failing function is skipped and the rest still run; called directly it raises.
        {"local dc = GameObject('D'):AddComponent(DestroyCallback) local log = {} "
         "dc:AddDestroyCallback(function() log[#log + 1] = 1 end) "
         "dc:AddDestroyCallback(function() error('boom') end) "
         "dc:AddDestroyCallback(function() log[#log + 1] = 3 end) "
         "local ok, err = pcall(dc.OnDestoryCBs[1]) dc:OnDestroy() "
         "return table.concat(log, ',') .. ':' .. tostring(ok) .. ':' .. tostring(err:find('boom') ~= nil)",
         "1,3:false:true"},
        // Changing the list while it runs ends the walk with an error and keeps the list.
        {"local dc = GameObject('D'):AddComponent(DestroyCallback) "
         "dc:AddDestroyCallback(function() dc:AddDestroyCallback(print) end) "
         "local ok, err = pcall(dc.OnDestroy, dc) "
         "return tostring(ok) .. ':' .. tostring(err:find('changed while', 1, true) ~= nil) .. ':' .. "
         "#dc.OnDestoryCBs",
         "false:true:2"},
        {"local dc = GameObject('D'):AddComponent(DestroyCallback) "
         "local ok, err = pcall(function() dc.OnDestoryCBs = 5 end) return tostring(ok)",
         "false"},
    };
    // In the case that changes the list while it runs, one entry adds a second and the error
    // leaves both in place, hence the 2. In the last case a number is refused as a list, and the
    // assignment itself raises the error.
    Expect(cases);
}

TEST_F(LuaCommonTest, DestroyCallbacksRunWhenTheEngineDestroysTheObject) {
    // cbLog and doomed are globals on purpose: locals would be gone when this chunk ends, and the
    // later chunks read both.
    Eval("cbLog = {} local go = GameObject('Doomed') local dc = go:AddComponent(DestroyCallback) "
         "dc:AddDestroyCallback(function() cbLog[#cbLog + 1] = 'a' end) "
         "dc:AddDestroyCallback(function() error('boom') end) "
         "dc:AddDestroyCallback(function() cbLog[#cbLog + 1] = 'c' end) "
         "doomed = dc Object.Destroy(go)");
    // Object.Destroy is deferred like Engine::Destroy, so the callbacks run only during this step.
    Step();
    EXPECT_EQ(Eval("return table.concat(cbLog, ',')"), "a,c");
    // The script may hold its reference longer than the component lives. Using it then gives a
    // named script error and does not reach into freed memory.
    const std::string err = ErrorOf("doomed:AddDestroyCallback(print)");
    EXPECT_NE(err.find("attempt to use a destroyed DestroyCallback"), std::string::npos) << err;
}

TEST_F(LuaCommonTest, DestroyCallbacksMixHostAndScriptActions) {
    auto* dc = engine::SceneObject::Create("Host")->AddComponent<DestroyCallback>();
    int hostRuns = 0;
    // Named so that the same Action can be added again later and compared with what the script
    // left behind.
    const DestroyCallback::Action host([&] { ++hostRuns; });
    dc->AddDestroyCallback(host);
    // The script sees the host's action, runs it, and removes it by the value it read.
    EXPECT_EQ(Call("return function(dc) local cbs = dc.OnDestoryCBs cbs[0]() "
                   "dc:RemoveDestroyCallback(cbs[0]) "
                   "scriptFn = function() end dc:AddDestroyCallback(scriptFn) return #dc.OnDestoryCBs end",
                   dc),
              "1");
    // The one run is the script's own call of cbs[0](). Removing an entry does not run it.
    EXPECT_EQ(hostRuns, 1);
    // What is left is the script's function, which the chunk stored in a global so that the next
    // chunk can pass the very same one.
    ASSERT_EQ(dc->OnDestoryCBs.size(), 1u);
    // The script's function, passed again, is the same action on the host side too.
    EXPECT_EQ(Call("return function(dc) dc:AddDestroyCallback(scriptFn) return #dc.OnDestoryCBs end", dc),
              "2");
    // Two separate crossings of one Lua function compare equal. RemoveDestroyCallback depends on
    // this to find an entry from a function the script passes again.
    EXPECT_TRUE(dc->OnDestoryCBs[0] == dc->OnDestoryCBs[1]);
    EXPECT_FALSE(dc->OnDestoryCBs[0] == host);
    // After the state closes, a script action left behind fails and is skipped.
    lua.reset();
    // The list is now two dead script entries followed by the host's, so the host action runs only
    // if the walk gets past both failures.
    dc->AddDestroyCallback(host);
    dc->OnDestroy();
    // One run from the script's call and one from this walk.
    EXPECT_EQ(hostRuns, 2);
    // The list is emptied even though two of its three entries failed.
    EXPECT_TRUE(dc->OnDestoryCBs.empty());
}

TEST_F(LuaCommonTest, ClientProfilerCountsNestedSamples) {
    using Ostrel::ClientProfiler;
    // The three calls cover a given name, an omitted one and an explicit nil, which the checks
    // below show are three different things.
    Eval("Ostrel.ClientProfiler.BeginSample(1, 'load') Ostrel.ClientProfiler.BeginSample(2) "
         "Ostrel.ClientProfiler.BeginSample(3, nil)");
    EXPECT_EQ(ClientProfiler::sampleDepth(), 3);
    // Stops the test when there is no entry, since the next line follows the pointer.
    ASSERT_NE(ClientProfiler::showName(1), nullptr);
    EXPECT_EQ(*ClientProfiler::showName(1), "load");
    ASSERT_NE(ClientProfiler::showName(3), nullptr);
    // An explicit nil still records a name, an empty one. For id 2 the argument was left out and
    // no entry exists at all.
    EXPECT_EQ(*ClientProfiler::showName(3), "");
    EXPECT_EQ(ClientProfiler::showName(2), nullptr);
    // Five ends for three begins: the surplus ones are ignored and the depth stops at 0 instead of
    // reaching -2.
    Eval("for i = 1, 5 do Ostrel.ClientProfiler.EndSample() end");
    EXPECT_EQ(ClientProfiler::sampleDepth(), 0);
    // A text in place of the number must raise an error that names the member as scripts write it.
    const std::string err = ErrorOf("Ostrel.ClientProfiler.BeginSample('x')");
    EXPECT_NE(err.find("Ostrel.ClientProfiler.BeginSample"), std::string::npos) << err;
}

} // namespace
