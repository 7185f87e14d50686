// Native arrays as the scripts see them: array objects indexed from 0, live where they are a field,
// copies where a member hands out a vector; Lua sequences and arrays wherever an array is taken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "lua/EngineBindings.h"

namespace {

using engine::Vec3;

// Runs Lua chunks against C++ vectors registered as fields, statics, return values and parameters,
// and compares results and errors as text. Register() adds the test classes to the fixture's
// script state. The tests on Shelf first make a global `s` that their later chunks share, so the
// rows of a table run in order and see what earlier rows wrote. A field's array reaches the C++
// vector itself, while a vector returned by value is separate.
struct Item {
    int id = 0;
};

struct Shelf {
    std::vector<int> counts = {1, 2, 3};
    std::vector<float> weights = {0.5f};
    // std::vector<bool> packs its elements and has no bool& to hand out, so they are read and
    // written through a proxy.
    std::vector<bool> flags = {true, false};
    std::vector<std::string> names = {"a", "b"};
    std::vector<Vec3> points = {Vec3(1, 2, 3)};
    std::vector<std::shared_ptr<Item>> items;
    // Two empty references, so index 0 is in range and reads as nil.
    std::vector<engine::Ref<engine::SceneObject>> objects = std::vector<engine::Ref<engine::SceneObject>>(2);
    static std::vector<int> shared;

    std::vector<int> Copy() const { return counts; }
    static int Sum(const std::vector<int>& v) {
        int s = 0;
        for (int x : v) {
            s += x;
        }
        return s;
    }
};
std::vector<int> Shelf::shared = {0, 0};

// An engine component with an array field: the script's array keeps the memory it reads.
class Rack : public engine::Behaviour {
public:
    std::string typeName() const override { return "Rack"; }
    std::vector<int> slots = {7, 8};
};

class ArrayTest : public ltest::ScriptedTest {
protected:
    void Register(lua::Registry& reg) override {
        lua::RegisterEngine(reg);
        reg.Class<Item>("Test.Item").Ctor<>().Property("id", &Item::id);
        reg.Class<Shelf>("Test.Shelf")
            .Ctor<>()
            .Property("counts", &Shelf::counts)
            .Property("weights", &Shelf::weights)
            .Property("flags", &Shelf::flags)
            .Property("names", &Shelf::names)
            .Property("points", &Shelf::points)
            .Property("items", &Shelf::items)
            .Property("objects", &Shelf::objects)
            .StaticField("shared", &Shelf::shared)
            .Method("Copy", &Shelf::Copy)
            .Static("Sum", &Shelf::Sum)
            // Doubles the script's own array in place.
            .Static("Double",
                    [](lua::Array<int> a) {
                        // `items` points to the vector behind the script's array, so the doubling
                        // shows wherever that vector is read.
                        for (int& x : *a.items) {
                            x *= 2;
                        }
                    })
            .Method("Fixed", [](lua::Self<Shelf> s) { return lua::LiveArray(s.ptr, s->counts, false); });
        reg.Class<Rack>("Test.Rack").Base<engine::Behaviour>().Property("slots", &Rack::slots);
    }
    void TearDown() override {
        // The static outlives the fixture and a test writes to it; without the reset a later test
        // in the same process would see that value.
        Shelf::shared = {0, 0};
        ltest::ScriptedTest::TearDown();
    }
};

TEST_F(ArrayTest, ElementsReadFromZeroWithTheirLength) {
    Run("s = Test.Shelf() s.items = {Test.Item(), Test.Item()} s.items[1].id = 5");
    // Results are joined without separators: "333" is Length, # and Count, each 3. ToTable gives a
    // Lua sequence that starts at 1, so "313" is its size 3, then t[1] = 1 and t[3] = 3. Equality
    // goes by the array and not its contents: two reads of one field are equal, a copy with the
    // same numbers is not.
    Expect({
        {"return s.counts[0] .. s.counts[1] .. s.counts[2]", "123"},
        {"return s.counts.Length .. #s.counts .. s.counts.Count", "333"},
        {"return string.format('%.1f', s.weights[0])", "0.5"},
        {"return tostring(s.flags[0]) .. tostring(s.flags[1])", "truefalse"},
        {"return s.names[1]", "b"},
        {"return tostring(s.points[0].y)", "2"},
        // Shared records are the array's own objects.
        {"return tostring(s.items[1].id)", "5"},
        {"return tostring(s.objects[0])", "nil"},
        {"local t = s.counts:ToTable() return #t .. t[1] .. t[3]", "313"},
        {"return tostring(s.counts)", "int[] (Length 3)"},
        {"return tostring(s.counts == s.counts) .. tostring(s.counts == s:Copy())", "truefalse"},
        {"return tostring(s.counts.Nothing)", "nil"},
    });
}

TEST_F(ArrayTest, WritesReachTheLiveFieldButNotACopy) {
    Run("s = Test.Shelf()");
    // In the row giving "72" the field took 7 and 8 from t; t[1] = 9 then changes only the Lua
    // table, so counts[0] stays 7 and Length is 2.
    Expect({
        {"local a = s.counts a[1] = 20 return s.counts[1]", "20"},
        {"s.flags[1] = true return tostring(s.flags[1])", "true"},
        {"local a = s.names a[0] = 'z' return s.names[0]", "z"},
        {"s.points[0] = Vector3(4, 5, 6) return tostring(s.points[0].z)", "6"},
        {"s.objects[1] = GameObject('Held') return s.objects[1].name", "Held"},
        // What a member returns is the script's own copy.
        {"local c = s:Copy() c[0] = 99 return s.counts[0] .. ',' .. c[0]", "1,99"},
        // Assigning a whole array copies its elements in.
        {"local t = {7, 8} s.counts = t t[1] = 9 return s.counts[0] .. s.counts.Length", "72"},
        {"local o = Test.Shelf() s.names = o.names o.names[0] = 'q' return s.names[0]", "a"},
        {"Test.Shelf.shared[1] = 4 return Test.Shelf.shared[1]", "4"},
    });
    // Read from C++, so the write is known to have reached the native static.
    EXPECT_EQ(Shelf::shared[1], 4);
}

TEST_F(ArrayTest, SequencesAndArraysAreTakenWhereAnArrayIsExpected) {
    Run("s = Test.Shelf()");
    // Summing the weights gives 0 because 0.5 becomes the int 0. Doubling the copy turns 1, 2, 3
    // into 2, 4, 6, so a[0] and a[2] give "26" while the field still starts with 1; the next row
    // doubles the field itself and reads 6.
    Expect({
        {"return Test.Shelf.Sum({1, 2, 3})", "6"},
        {"return Test.Shelf.Sum({})", "0"},
        {"return Test.Shelf.Sum(s.counts)", "6"},
        // An array of another element type converts element by element.
        {"return Test.Shelf.Sum(s.weights)", "0"},
        // A member that takes the array itself changes the script's array...
        {"local a = s:Copy() Test.Shelf.Double(a) return a[0] .. a[2] .. ',' .. s.counts[0]", "26,1"},
        {"Test.Shelf.Double(s.counts) return s.counts[2]", "6"},
        // ...while a Lua sequence arrives as a new array.
        {"local t = {1} Test.Shelf.Double(t) return t[1]", "1"},
    });
}

TEST_F(ArrayTest, BadIndexesAndValuesAreErrorsNamingIndexAndLength) {
    Run("s = Test.Shelf()");
    // Each wanted text is only the beginning of the message. Positions count from 0 in an array
    // (element 0) but from 1 in a Lua sequence, where 'x' is entry 2.
    const Case cases[] = {
        {"return s.counts[3]", "chunk:1: array index 3 is out of range (Length 3)"},
        {"return s.counts[-1]", "chunk:1: array index -1 is out of range (Length 3)"},
        {"s.counts[3] = 1", "chunk:1: array index 3 is out of range (Length 3)"},
        {"return s.items[0]", "chunk:1: array index 0 is out of range (Length 0)"},
        {"return s.counts[0.5]", "chunk:1: array index 0.5 is not a whole number (Length 3)"},
        {"return s.counts[math.huge]", "chunk:1: array index inf is not a whole number (Length 3)"},
        {"s.counts[0] = 'x'", "chunk:1: int[] element 0: number expected, got string"},
        {"s.counts[0] = 2^40", "chunk:1: int[] element 0: number 1099511627776 is outside the range of a 32-bit"},
        {"s.counts.Length = 1", "chunk:1: 'Length' of an array cannot be set"},
        {"s:Fixed()[0] = 1", "chunk:1: int[] is read-only"},
        {"Test.Shelf.Sum(5)", "chunk:1: Test.Shelf.Sum: bad argument #1 (array or table expected, got number)"},
        {"Test.Shelf.Sum({1, 'x'})",
         "chunk:1: Test.Shelf.Sum: bad argument #1 (entry 2: number expected, got string)"},
        {"Test.Shelf.Sum(s.names)",
         "chunk:1: Test.Shelf.Sum: bad argument #1 (element 0: number expected, got string)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string err = ErrorOf(c.chunk);
        EXPECT_EQ(err.rfind(c.want, 0), 0u) << err;
    }
    // A failed write leaves the element as it was.
    EXPECT_EQ(Eval("return s.counts[0]"), "1");
}

TEST_F(ArrayTest, AnArrayOfADestroyedObjectStaysReadable) {
    engine::SceneObject* go = engine::SceneObject::Create("Rack");
    Rack* rack = go->AddComponent<Rack>();
    Run("function Hold(r) held = r.slots end");
    (*lua)->CallFunction("Hold", {lua::Arg(rack)});
    engine::Engine::DestroyImmediate(go);
    // The write lands although the rack is gone: 7 stays, 8 becomes 9, and Length 2 completes
    // "792".
    EXPECT_EQ(Eval("held[1] = 9 return held[0] .. held[1] .. held.Length"), "792");
    // Drops the script's reference and collects, so the array is released here, while the engine
    // is still up.
    Run("held = nil collectgarbage()");
}

} // namespace
