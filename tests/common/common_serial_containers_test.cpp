// Serialisable dictionaries and sets: stored as `_keys` / `_values`, rebuilt after loading, kept in
// insertion order so that saving is byte-stable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "JsonTestVisitor.h"
#include "common/SerializableDictionary.h"
#include "common/SerializableHashSet.h"
#include "support/TestSupport.h"

namespace {

// A record key, as the map's coordinate tables use.
struct Coord {
    int x = 0;
    int z = 0;
    bool operator==(const Coord&) const = default;
    void Visit(engine::FieldVisitor& v) {
        v.Field("x", x);
        v.Field("z", z);
    }
};
struct CoordHash {
    // Different coordinates can share a hash: (11, 253) gives 5566 - 5566 + 206839, the same as
    // (0, 0). The defaulted equality above then tells them apart. A negative sum would wrap in the
    // cast to size_t, which is harmless for a hash.
    size_t operator()(const Coord& c) const { return static_cast<size_t>(506 * c.x - 22 * c.z + 206839); }
};

using Dict = Ostrel::SerializableDictionary<std::string, int>;
using CoordNames = Ostrel::SerializableDictionary<Coord, std::string, CoordHash>;
using IntSet = Ostrel::SerializableHashSet<int>;

// One Visit serves both directions: the visitor passed in decides whether the three containers are
// written out or filled. The field names here are the JSON keys the tests look up.
struct Holder {
    Dict dict;
    CoordNames names;
    IntSet set;
    void Visit(engine::FieldVisitor& v) {
        v.Field("dict", dict);
        v.Field("names", names);
        v.Field("set", set);
    }
};

// Takes a non-const holder because Visit is shared with loading and is not const.
nlohmann::json Save(Holder& h) {
    JsonTestVisitor out;
    h.Visit(out);
    return out.json();
}

// The visitor is built on the stored JSON, so the same Visit call now fills the holder's fields.
void Load(Holder& h, const nlohmann::json& stored) {
    JsonTestVisitor in(stored);
    h.Visit(in);
}

class SerialContainersTest : public vtest::EngineTest {};

TEST_F(SerialContainersTest, RoundTripKeepsPairsAndInsertionOrder) {
    Holder h;
    h.dict.Add("zeta", 1);
    h.dict.Add("alpha", 2);
    h.dict.Add("mid", 3);
    h.dict.Remove("alpha");
    h.dict.Set("alpha", 4); // re-added: goes last
    h.dict.Set("zeta", 10); // replaced: keeps its place
    h.names.Add({1, 2}, "a");
    h.names.Add({-3, 0}, "b");
    h.set.Add(5);
    h.set.Add(1);
    // A repeat of 5 changes nothing and does not throw, so the stored set is 5, 1.
    h.set.Add(5);

    const nlohmann::json stored = Save(h);
    // Removing alpha leaves zeta, mid; setting it again appends it, giving zeta, mid, alpha. The
    // values line up by index as 10, 3, 4.
    EXPECT_EQ(stored["dict"]["_keys"], (nlohmann::json{"zeta", "mid", "alpha"}));
    EXPECT_EQ(stored["dict"]["_values"], (nlohmann::json{10, 3, 4}));
    EXPECT_EQ(stored["names"]["_keys"][1], (nlohmann::json{{"x", -3}, {"z", 0}}));
    EXPECT_EQ(stored["set"]["_values"], (nlohmann::json{5, 1}));

    Holder back;
    Load(back, stored);
    EXPECT_EQ(back.dict.Count(), 3);
    EXPECT_EQ(back.dict.Get("zeta"), 10);
    EXPECT_EQ(back.dict.Get("alpha"), 4);
    EXPECT_EQ(back.names.Get({-3, 0}), "b");
    EXPECT_TRUE(back.set.Contains(1));
    EXPECT_EQ(back.set.Count(), 2);
    // Comparing the dumped text catches a changed order as well as changed contents, which the
    // lookups above would miss.
    EXPECT_EQ(Save(back).dump(), stored.dump());
}

TEST_F(SerialContainersTest, StoredDictionariesThatFailToLoad) {
    struct Case {
        const char* name;
        nlohmann::json stored;
        std::string error; // logged by the loader; empty: none
        // Pairs expected in the live dictionary, in order. For keys a, b, a, c the rebuild stops
        // at the second a, so c is lost although it is unique.
        std::vector<std::pair<std::string, int>> live;
    };
    const std::vector<Case> cases = {
        {"3 keys, 2 values",
         {{"_keys", {"a", "b", "c"}}, {"_values", {1, 2}}},
         "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
         "serializable.",
         {}},
        {"0 keys, 1 value",
         {{"_keys", nlohmann::json::array()}, {"_values", {1}}},
         "there are 0 keys and 1 values",
         {}},
        {"0 keys, 0 values",
         {{"_keys", nlohmann::json::array()}, {"_values", nlohmann::json::array()}},
         "",
         {}},
        {"a repeated key keeps the pairs before it",
         {{"_keys", {"a", "b", "a", "c"}}, {"_values", {1, 2, 3, 4}}},
         "An item with the same key has already been added.",
         {{"a", 1}, {"b", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::LogCapture log;
        Holder h;
        h.dict.Add("stale", 9); // whatever was live before is replaced
        // The JSON has no entry for the names or the set, and the case without an error relies on
        // that not being logged.
        Load(h, {{"dict", c.stored}});
        if (c.error.empty()) {
            EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
        } else {
            EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, c.error)) << log.all();
        }
        // Copied through the iterators, so the comparison covers order too and would show a
        // leftover "stale" pair.
        std::vector<std::pair<std::string, int>> live(h.dict.begin(), h.dict.end());
        EXPECT_EQ(live, c.live);
        // The stored lists themselves stay as they were read.
        EXPECT_EQ(h.dict._keys.size(), c.stored["_keys"].size());
    }
}

// Called directly, the rebuild throws to its caller; when the same mismatch comes in through Load,
// the test above finds it in the log instead.
TEST_F(SerialContainersTest, AfterDeserializeRaisesTheCountMismatch) {
    Dict d;
    d._keys = {"a", "b", "c"};
    d._values = {1, 2};
    try {
        d.OnAfterDeserialize();
        // Reached when no exception was thrown, which would otherwise let the test pass unnoticed.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "there are 3 keys and 2 values after deserialization. Make sure that both key and "
                     "value types are serializable.");
    }
    // The counts are compared before any pair is added, so not even the two complete pairs become
    // live.
    EXPECT_EQ(d.Count(), 0);
}

TEST_F(SerialContainersTest, StoredSetCollapsesRepeats) {
    Holder h;
    // The first appearance of a value fixes its place: 3, 1, 3, 2, 1 becomes 3, 1, 2.
    Load(h, {{"set", {{"_values", {3, 1, 3, 2, 1}}}}});
    EXPECT_EQ(std::vector<int>(h.set.begin(), h.set.end()), (std::vector<int>{3, 1, 2}));
}

TEST_F(SerialContainersTest, DictionaryOperations) {
    Dict d;
    d.Add("a", 1);
    // Add refuses an existing key, while Set replaces its value. The failed call leaves the old
    // value 1, as the lookups below confirm.
    EXPECT_THROW(d.Add("a", 2), std::invalid_argument);
    EXPECT_THROW(d.Get("missing"), std::out_of_range);
    int v = 0;
    EXPECT_FALSE(d.TryGetValue("missing", v));
    EXPECT_TRUE(d.TryGetValue("a", v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(d.Contains({"a", 1}));
    // Removing by pair needs both key and value to match; "a" holds 1, so it stays.
    EXPECT_FALSE(d.Remove(std::pair<std::string, int>{"a", 2}));
    d.Add(std::pair<std::string, int>{"b", 2});
    std::vector<std::pair<std::string, int>> out(3);
    // Two pairs starting at index 2 would need four slots and there are three. Starting at index 1
    // they fill slots 1 and 2 exactly.
    EXPECT_THROW(d.CopyTo(out, 2), std::out_of_range);
    d.CopyTo(out, 1);
    EXPECT_EQ(out[2], (std::pair<std::string, int>{"b", 2}));
    EXPECT_TRUE(d.Remove("a"));
    // Removing an absent key reports false and does not throw.
    EXPECT_FALSE(d.Remove("a"));
    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(d.Get("b"), 2); // the index still finds entries after a removal shifted them

    IntSet s;
    s.Add(4);
    s.Add(4);
    EXPECT_EQ(s.Count(), 1);
    EXPECT_TRUE(s.Remove(4));
    EXPECT_FALSE(s.Remove(4));
}

} // namespace
