// The engine classes as scripts see them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "lua/EngineBindings.h"

namespace {

// Runs short Lua chunks against the registered engine classes and compares the returned text with
// what the engine should hold. Traffic goes both ways: some checks let a script change the engine
// and read it back, others set engine state from C++ and read it in Lua, or the reverse. Globals
// set by one chunk stay visible to later ones in the same test, which the destroy checks rely on.
// Frame-dependent results need a Step between the action and the check.
class EngineBindingsTest : public ltest::ScriptedTest {
protected:
    void Register(lua::Registry& reg) override { lua::RegisterEngine(reg); }
};

TEST_F(EngineBindingsTest, ScriptsDriveObjectsAndTransforms) {
    // The rawequal rows bypass any __eq metamethod, so they require the same Lua value for the
    // same transform, not just two equal wrappers. Random.Range(0, 3) must give whole numbers 0 to
    // 2, with the upper bound left out, while the fractional form may reach both ends. In the
    // parent row C sits at the origin when it is attached, so moving P to x = 5 carries it to 5.
    const std::vector<Case> cases = {
        {"local go = GameObject('Hero') return go.name .. ':' .. tostring(go.activeSelf)", "Hero:true"},
        {"local go = GameObject('A') go.transform.position = Vector3(1, 2, 3) return "
         "tostring(go.transform.position)",
         "(1.00, 2.00, 3.00)"},
        {"local p = GameObject('P') local c = GameObject('C') c.transform:SetParent(p.transform) "
         "p.transform.position = Vector3(5, 0, 0) return c.transform.position.x .. ',' .. "
         "p.transform.childCount",
         "5,1"},
        {"local go = GameObject('T') go.transform:Translate(1, 0, 0) go.transform:Translate(Vector3(0, 2, "
         "0)) "
         "return tostring(go.transform.localPosition)",
         "(1.00, 2.00, 0.00)"},
        {"local go = GameObject('R') go.transform.eulerAngles = Vector3(0, 90, 0) "
         "return string.format('%.2f', go.transform.forward.x)",
         "1.00"},
        {"local go = GameObject('G') local t = go:GetComponent('Transform') return rawequal(t, go.transform)",
         "true"},
        {"local go = GameObject('G') return rawequal(go:GetComponent(Transform), go.transform)", "true"},
        {"local go = GameObject('G') return go.transform.gameObject == go", "true"},
        {"local go = GameObject('Tagged') go.tag = 'Member' return GameObject.FindWithTag('Member').name",
         "Tagged"},
        {"local go = GameObject('Off') go:SetActive(false) return go.activeInHierarchy", "false"},
        {"return GameObject.Find('NoSuchObject') == nil", "true"},
        {"return Application.platform == RuntimePlatform.LinuxPlayer", "true"},
        {"Application.targetFrameRate = 30 return Application.targetFrameRate", "30"},
        {"return Screen.width > 0", "true"},
        {"PlayerPrefs.SetInt('k', 3) return PlayerPrefs.GetInt('k') + PlayerPrefs.GetInt('none', 4)", "7"},
        {"PlayerPrefs.SetString('s', 'v') return PlayerPrefs.GetString('s') .. PlayerPrefs.GetString('x', "
         "'d')",
         "vd"},
        {"for i = 1, 200 do local v = Random.Range(0, 3) if v < 0 or v > 2 or v % 1 ~= 0 then return v end "
         "end "
         "return 'ok'",
         "ok"},
        {"for i = 1, 200 do local v = Random.Range(0.5, 1.5) if v < 0.5 or v > 1.5 then return v end end "
         "return 'ok'",
         "ok"},
        {"return KeyCode.A ~= KeyCode.B and TouchPhase.Ended", "3"},
        {"return type(Time.deltaTime)", "number"},
    };
    Expect(cases);
}

TEST_F(EngineBindingsTest, TimeAndInputFollowTheEngine) {
    // 0.25 is exact in binary, so widening the float to a Lua number still prints "0.25"; a step
    // of 0.1f would show rounding digits.
    Step(0.25f);
    EXPECT_EQ(Eval("return Time.deltaTime"), "0.25");
    engine::Input::SetKey(engine::KeyCode::Space, true);
    EXPECT_EQ(Eval("return Input.GetKey(KeyCode.Space)"), "true");
    // Here the script writes and C++ reads, which shows that the assignment reaches the engine's
    // own clock and not a field on a Lua table.
    Eval("Time.timeScale = 0.5");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(EngineBindingsTest, LayerNamesAndNumbersComeFromTheEnginesTable) {
    // The name has to be set before the chunks run, since they look up MinimapMark and expect 8.
    engine::Layers::SetName(8, "MinimapMark");
    // GetMask sets one bit per known layer: Default is bit 0 and MinimapMark bit 8, so 1 + 256 =
    // 257, and the unknown name adds nothing. Layer 3, which has no name, and layer 40, which is
    // out of range, both give an empty string instead of an error.
    Expect({
        {"return LayerMask.NameToLayer('Water') .. ',' .. LayerMask.NameToLayer('MinimapMark')", "4,8"},
        {"return LayerMask.NameToLayer('Nothing')", "-1"},
        {"return LayerMask.LayerToName(5) .. '|' .. LayerMask.LayerToName(3) .. '|' .. LayerMask.LayerToName(40)",
         "UI||"},
        {"return LayerMask.GetMask('Default', 'MinimapMark', 'Nothing')", "257"},
        {"engine_layer = GameObject('o') engine_layer.layer = LayerMask.NameToLayer('MinimapMark') "
         "return engine_layer.layer",
         "8"},
    });
    EXPECT_NE(ErrorOf("GameObject('p').layer = 32").find("layer 32 is outside 0 to 31"), std::string::npos);
}

TEST_F(EngineBindingsTest, DestroyedObjectFromScript) {
    // hero is a global so that the Lua value outlives this chunk and can be used after its object
    // is gone.
    Eval("hero = GameObject('Hero') GameObject.DestroyImmediate(hero)");
    try {
        Eval("hero:SetActive(true)");
        // Reached if the call did not throw; FAIL also leaves the test at once.
        FAIL();
    } catch (const lua::Error& e) {
        EXPECT_NE(std::string(e.what()).find("attempt to use a destroyed GameObject"), std::string::npos)
            << e.what();
    }
    // Destroying twice (a destroyed object arrives as nil) is harmless.
    Eval("Object.Destroy(hero)");
    // A frame-end destroy reads as destroyed after the frame.
    Eval("later = GameObject('Later') GameObject.Destroy(later)");
    // Object destruction through Destroy waits for the end of the frame, so without this step the
    // name could still be read.
    Step();
    // The extra parentheses cut pcall's results down to the first, the success flag.
    EXPECT_EQ(Eval("return (pcall(function() return later.name end))"), "false");
}

} // namespace
