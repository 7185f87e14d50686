// Class registration: overloads, properties, statics, enumerations, equality, engine objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "engine/core/Engine.h"
#include "lua/LuaApi.h"

namespace {

// Binds small native classes to Lua and checks how scripts see them and how their changes come
// back to C++. RegisterTestClasses describes Counter, a plain object, and Unit, an engine
// component that scripts reach by handle; the fixture supplies that registration and resets
// Counter's statics before each test. The first test works through Lua chunks alone, while most
// later ones pass native pointers to Lua functions held as LuaRef and inspect both sides. The jump
// from 1 to 5 in Mode shows that scripts get an enumerator's value, not its position.
enum class Mode { Off = 0, On = 1, Auto = 5 };

// Both constructors raise created, which lets a script count the objects it makes. The two statics
// are shared by the whole process, so a test that changes them affects later ones unless they are
// reset.
struct Counter {
    int value = 0;
    static int created;
    static double scale;
    Counter() { ++created; }
    explicit Counter(int v) : value(v) { ++created; }
    int Add(int n) { return value += n; }
    // Has its own C++ name so that its address can be taken without a cast; scripts know it as a
    // second Add.
    int AddTwo(int a, int b) { return value += a + b; }
    std::string Describe() const { return "counter " + std::to_string(value); }
    // The three Which functions return the name of the parameter type, so the result tells which
    // overload was chosen.
    static std::string Which(int) { return "int"; }
    static std::string WhichF(double) { return "float"; }
    static std::string WhichS(const std::string&) { return "string"; }
};
int Counter::created = 0;
double Counter::scale = 1.5;

class Unit : public engine::Behaviour {
public:
    std::string typeName() const override { return "Unit"; }
    int hp = 10;
    Mode mode = Mode::Off;
    int Hit(int damage) { return hp -= damage; }
    // May hold a Lua function assigned by a script. The unit can outlive the Lua state, and
    // calling it then throws lua::Error.
    std::function<void(int)> onHit;
    void Fire(int v) {
        // Calling an empty std::function would throw std::bad_function_call, so a unit without a
        // callback does nothing here.
        if (onHit) {
            onHit(v);
        }
    }
};

// Not registered: scripts see it as its nearest registered base.
class Elite : public Unit {};

void RegisterTestClasses(lua::Registry& reg) {
    reg.Enum<Mode>("Ostrel.Mode").Value("Off", Mode::Off).Value("On", Mode::On).Value("Auto", Mode::Auto);
    // The three Add entries share one script name and are told apart by argument count, then by
    // type. Which(2) and Which(2.5) both pass a Lua number, so the choice between int and double
    // rests on whether the value is whole. text has a getter only, which makes it read-only. Echo
    // returns a tuple, which reaches Lua as two results.
    reg.Class<Counter>("Brimwork.Counter")
        .Ctor<>()
        .Ctor<int>()
        .Property("value", &Counter::value)
        .Property("text", &Counter::Describe)
        .Method("Add", &Counter::Add)
        .Method("Add", &Counter::AddTwo)
        .Method("Add", [](Counter& c, const std::string& s) { return c.Describe() + s; })
        .Static("Which", &Counter::Which)
        .Static("Which", &Counter::WhichF)
        .Static("Which", &Counter::WhichS)
        .StaticField("scale", &Counter::scale)
        .StaticProperty("created", [] { return Counter::created; })
        .Static("Echo", [](const lua::Bytes& b) { return std::make_tuple(b, static_cast<int>(b.size())); })
        .Equality();
    reg.Class<engine::SceneObject>("GameObject").Base<engine::Object>().Ctor([](const std::string& name) {
        return engine::SceneObject::Create(name);
    });
    // name is registered only here and reads the owning scene object's name, so a Unit gets it
    // through its chain of bases.
    reg.Class<engine::Component>("Component")
        .Base<engine::Object>()
        .Property("name", [](const engine::Component& c) { return c.sceneObject()->name(); });
    reg.Class<engine::Behaviour>("Behaviour").Base<engine::Component>();
    // Probe takes an ObjectProbe rather than a Unit, so a destroyed object can be passed without
    // raising an error. It is true only for an object that has been destroyed: a live one and nil
    // both give false.
    reg.Class<Unit>("Unit")
        .Base<engine::Behaviour>()
        .Property("hp", &Unit::hp)
        .Property("mode", &Unit::mode)
        .Property("onHit", &Unit::onHit)
        .Method("Hit", &Unit::Hit)
        .Method("Fire", &Unit::Fire)
        .Static("Probe", [](lua::ObjectProbe p) { return p.isObject && p.destroyed; });
    reg.Delegate<void(int)>("Brimwork.IntAction");
}

class RegistryTest : public ltest::ScriptedTest {
protected:
    void SetUp() override {
        ltest::ScriptedTest::SetUp();
        // Without these resets the result would depend on test order: StaticFieldWritesTheVariable
        // leaves scale at 7, while the table expects 1.5 at first.
        Counter::created = 0;
        Counter::scale = 1.5;
    }
    void Register(lua::Registry& reg) override { RegisterTestClasses(reg); }
};

TEST_F(RegistryTest, RegistrationTable) {
    // The created case compares a difference, so objects made by earlier cases do not matter. In
    // the argument errors, '%(%)' is a Lua pattern for a literal "()", the empty argument list.
    // The doubled backslash in the Echo case leaves the zero escape for Lua to read.
    const std::vector<Case> cases = {
        // constructors and overloads by count and type
        {"return Brimwork.Counter().value", "0"},
        {"return Brimwork.Counter.New(4).value", "4"},
        {"local c = Brimwork.Counter(1) return c:Add(2)", "3"},
        {"local c = Brimwork.Counter(1) return c:Add(2, 3)", "6"},
        {"local c = Brimwork.Counter(1) return c:Add('!')", "counter 1!"},
        {"return Brimwork.Counter.Which(2)", "int"},
        {"return Brimwork.Counter.Which(2.5)", "float"},
        {"return Brimwork.Counter.Which('x')", "string"},
        // properties
        {"local c = Brimwork.Counter(1) c.value = 9 return c.text", "counter 9"},
        {"local ok, e = pcall(function() local c = Brimwork.Counter() c.text = 'x' end) return e",
         "chunk:1: property 'text' of Brimwork.Counter is read-only"},
        {"local ok, e = pcall(function() Brimwork.Counter().nothing = 1 end) return e:match('not a member') "
         "~= nil",
         "true"},
        {"return Brimwork.Counter().missing == nil", "true"},
        // statics
        {"return Brimwork.Counter.scale", "1.5"},
        {"Brimwork.Counter.scale = 3 return Brimwork.Counter.scale", "3"},
        {"local n = Brimwork.Counter.created Brimwork.Counter() Brimwork.Counter() return "
         "Brimwork.Counter.created - n",
         "2"},
        // enumerations
        {"return Ostrel.Mode.Auto", "5"},
        {"return Ostrel.Mode.On + Ostrel.Mode.Auto", "6"},
        // equality compares the objects held
        {"local a = Brimwork.Counter() return a == a", "true"},
        {"return Brimwork.Counter() == Brimwork.Counter()", "false"},
        // namespace as module
        {"return require('Brimwork') == Brimwork", "true"},
        // argument errors name the function and the argument
        {"local ok, e = pcall(function() Brimwork.Counter(1):Add({}) end) return e:match('no overload') ~= "
         "nil",
         "true"},
        {"local ok, e = pcall(Brimwork.Counter.Which) return e:match('no overload takes %(%)') ~= nil",
         "true"},
        // byte buffers are strings with their length, zero bytes included
        {"local s, n = Brimwork.Counter.Echo('a\\0b') return #s .. ':' .. n .. ':' .. s:byte(2)", "3:3:0"},
        // delegates give the function back
        {"local f = Brimwork.IntAction(function() end) return type(f)", "function"},
    };
    Expect(cases);
}

TEST_F(RegistryTest, StaticFieldWritesTheVariable) {
    Eval("Brimwork.Counter.scale = 7");
    // Reading the C++ variable shows that the assignment did not merely store a field in the Lua
    // class table.
    EXPECT_EQ(Counter::scale, 7.0);
}

TEST_F(RegistryTest, EngineObjectsByHandle) {
    engine::SceneObject* go = engine::SceneObject::Create("Hero");
    Unit* unit = go->AddComponent<Unit>();
    // Each call adds 5 and takes 3 away, a net gain of 2. The first call brings hp from 10 to 12,
    // and the later call on the same unit to 14.
    lua::LuaRef fn = (*lua)->DoString("return function(u) u.hp = u.hp + 5 return u:Hit(3), u.name end")[0];
    auto r = fn.Call(unit);
    // Has to be an ASSERT, since the lines below index both results.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].ToNumber(), 12);
    EXPECT_EQ(r[1].ToString(), "Hero");
    EXPECT_EQ(unit->hp, 12);

    // The same object arrives as the same userdata; a null handle arrives as nil.
    lua::LuaRef same = (*lua)->DoString("return function(a, b, c) return rawequal(a, b), c == nil end")[0];
    // The cast gives the null pointer the type Unit*, so it takes the same conversion as a real
    // handle.
    auto s = same.Call(unit, unit, static_cast<Unit*>(nullptr));
    EXPECT_TRUE(s[0].ToBool());
    EXPECT_TRUE(s[1].ToBool());

    // Pushed as a base type, the object still has its own class.
    auto b = fn.Call(static_cast<engine::Behaviour*>(unit));
    EXPECT_EQ(b[0].ToNumber(), 14);

    // A second component with its own hp, so the result is 12 again rather than following on from
    // 14. It prints as Unit because Elite itself is not registered.
    Elite* elite = go->AddComponent<Elite>();
    auto e = fn.Call(static_cast<engine::Component*>(elite));
    EXPECT_EQ(e[0].ToNumber(), 12);
    EXPECT_EQ((*lua)->DoString("return function(u) return tostring(u) end")[0].Call(elite)[0].ToString(),
              "Unit: Hero");
}

TEST_F(RegistryTest, DestroyedObjectRaisesAClearError) {
    engine::SceneObject* go = engine::SceneObject::Create("Hero");
    Unit* unit = go->AddComponent<Unit>();
    (*lua)->DoString("held = ...", "hold");
    // Keeps the userdata in a global, so Lua still holds it after the native object is destroyed.
    lua::LuaRef hold = (*lua)->DoString("return function(u) held = u end")[0];
    hold.Call(unit);
    EXPECT_EQ(Eval("return tostring(Unit.Probe(held))"), "false");
    // Destroying the scene object takes its components with it, which is why the errors below
    // speak of a destroyed Unit.
    engine::Engine::DestroyImmediate(go);
    try {
        (*lua)->DoString("return held:Hit(1)");
        FAIL() << "no error";
    } catch (const lua::Error& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("Unit.Hit: attempt to use a destroyed Unit"), std::string::npos) << msg;
        EXPECT_NE(msg.find("stack traceback"), std::string::npos) << msg;
    }
    // A property read must raise just as a method call does.
    EXPECT_THROW((*lua)->DoString("return held.hp"), lua::Error);
    EXPECT_EQ(Eval("return tostring(Unit.Probe(held))"), "true");
    EXPECT_EQ(Eval("return tostring(Unit.Probe(nil))"), "false");
    // tostring must describe a destroyed object instead of raising, so scripts can still log it.
    EXPECT_EQ(Eval("return tostring(held)"), "Unit (destroyed)");
}

TEST_F(RegistryTest, CallbacksAndEnumProperties) {
    engine::SceneObject* go = engine::SceneObject::Create("Hero");
    Unit* unit = go->AddComponent<Unit>();
    // got is a global, so that later chunks can read what the callback adds up: 4 + 5 = 9 from
    // C++, then 10 more from Lua makes 19.
    lua::LuaRef set = (*lua)->DoString(R"(
        return function(u)
            got = 0
            u.onHit = function(v) got = got + v end
            u.mode = Ostrel.Mode.Auto
        end)")[0];
    set.Call(unit);
    EXPECT_EQ(unit->mode, Mode::Auto);
    unit->Fire(4);
    unit->Fire(5);
    EXPECT_EQ(Eval("return got"), "9");
    // A delegate reads back as a callable function.
    lua::LuaRef back = (*lua)->DoString("return function(u) u.onHit(10) return type(u.onHit) end")[0];
    EXPECT_EQ(back.Call(unit)[0].ToString(), "function");
    EXPECT_EQ(Eval("return got"), "19");
    // The callback fails cleanly once the state is gone.
    lua.reset();
    // The unit belongs to the engine and still holds the callback here, so the call must throw
    // instead of entering a closed state.
    EXPECT_THROW(unit->Fire(1), lua::Error);
}

TEST_F(RegistryTest, LuaFreeArgumentsAndTables) {
    engine::SceneObject* go = engine::SceneObject::Create("Panel");
    lua::LuaRef fn =
        (*lua)->DoString("return function(t) return t.gameObject.name .. t.count .. tostring(t.flag) end")[0];
    lua::LuaRef table = fn.NewTable();
    table.SetField("gameObject", go);
    table.SetField("count", 3);
    table.SetField("flag", true);
    // The fields join as "Panel", "3" and "true"; the flag goes through tostring because Lua
    // cannot concatenate a boolean.
    EXPECT_EQ(fn.Invoke({table})[0].ToString(), "Panel3true");
    EXPECT_TRUE(table.Get("count").valid());
    // An absent key gives an invalid reference, not an error.
    EXPECT_FALSE(table.Get("missing").valid());
}

TEST_F(RegistryTest, TypeRegistryAndDescriptions) {
    lua::Registry& reg = (*lua)->registry();
    const lua::ClassInfo* info = reg.FindClass("Unit");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->base->fullName, "Behaviour");
    EXPECT_EQ(reg.FindClass("Ostrel.Nope"), nullptr);
    std::vector<std::string> names;
    // The description covers inherited members too: name comes from Component. The "==" entry is
    // present although only Counter asks for Equality.
    for (const lua::MemberInfo& m : reg.Describe("Unit")) {
        names.push_back(m.name + ":" + lua::MemberKindName(m.kind));
    }
    for (const char* want :
         {"hp:property", "Hit:method", "Probe:static method", "name:property", "==:operator"}) {
        // Looks for each entry anywhere in the list, so neither the order nor additional members
        // matter.
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    }
    for (const lua::MemberInfo& m : reg.Describe("Brimwork.Counter")) {
        if (m.name == "text") {
            EXPECT_TRUE(m.canRead);
            EXPECT_FALSE(m.canWrite);
            EXPECT_EQ(m.type, "string");
        }
    }
}

} // namespace
