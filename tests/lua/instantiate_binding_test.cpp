// Scripts copy object templates (what bundle loads give them) and live objects.
#include <gtest/gtest.h>

#include <memory>

#include "LuaTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/serial/ObjectTemplate.h"
#include "lua/EngineBindings.h"

namespace {

// Builds a template from a small object tree in C++, hands it to Lua through a setter function and
// lets scripts instantiate it. The copies are checked for name, children, parent and position,
// first at the scene root, then under a parent, and finally as a copy of a copy. The rows run in
// order on one state, because the first stores its copy in a global that later rows use.
class InstantiateBindingTest : public ltest::ScriptedTest {
protected:
    void Register(lua::Registry& reg) override { lua::RegisterEngine(reg); }
};

TEST_F(InstantiateBindingTest, TemplatesAndObjectsAreCopiedAtTheRootOrUnderAParent) {
    engine::SceneObject* panel = engine::SceneObject::Create("Panel");
    engine::SceneObject::Create("Child")->transform()->SetParent(panel->transform(), false);
    panel->transform()->setPosition(engine::Vec3(1, 2, 3));
    auto tpl = engine::ObjectTemplate::FromObject(*panel);
    // With the source object gone, the copies below can come only from the template.
    engine::Engine::DestroyImmediate(panel);
    Run("function SetTemplate(t) template = t end");
    (*lua)->CallFunction("SetTemplate", {lua::Arg(tpl.get())});
    // The template sits at x = 1 and the parents at x = 10. By default the position is kept as
    // local, giving 10 + 1 = 11; passing true keeps the world position, giving 1.
    Expect({
        {"a = Object.Instantiate(template) return a.name .. ':' .. a.transform.childCount", "Panel(Clone):1"},
        {"return tostring(a.transform.parent == nil) .. ',' .. a.transform.position.y", "true,2"},
        {"local p = GameObject('P') p.transform.position = Vector3(10, 0, 0)\n"
         "local b = Object.Instantiate(template, p.transform) return b.transform.position.x",
         "11"},
        {"local p = GameObject('Q') p.transform.position = Vector3(10, 0, 0)\n"
         "local c = Object.Instantiate(template, p.transform, true) return c.transform.position.x",
         "1"},
        {"local d = Object.Instantiate(a) return d.name", "Panel(Clone)(Clone)"},
    });
    EXPECT_NE(ErrorOf("Object.Instantiate(nil)").find("not an object template or a game object"), std::string::npos);
    // Drops the script's reference while tpl still holds the template.
    Run("template = nil");
}

} // namespace
