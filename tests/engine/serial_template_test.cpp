// Templates: save -> load -> save round trips, the stored form of each field kind, references,
// hooks, unknown types and malformed input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/serial/AssetResolver.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TemplateReader.h"
#include "serial_fixtures.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace serialtest;

namespace {

// Saves object trees as templates, parses and instantiates them, and compares values, references
// and log lines with what went in. MakeTree builds the sample that several tests share; the
// stored-form test relies on its order of objects and components, since local ids follow from it.
// Bad input is met in two ways: broken structure makes Parse throw a SerialError, while a bad
// field value, a failing hook or an unknown type is logged and the rest of the object still loads.
class SerialTemplateTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTypes();
    }

    // A tree that uses every kind of field, with references across objects and components.
    SceneObject* MakeTree() {
        SceneObject* root = SceneObject::Create("Root");
        root->setTag("Player");
        root->setLayer(5);
        root->transform()->setLocalPosition({1.5f, -2.0f, 0.1f});
        root->transform()->setLocalRotation(Quat::Euler({10, 20, 30}));
        root->transform()->setLocalScale({2, 2, 2});
        SceneObject* a = SceneObject::Create("A");
        a->transform()->SetParent(root->transform(), false);
        // B comes after A and its component, which gives B the local id 7 that the stored-form
        // test expects.
        SceneObject* b = SceneObject::Create("B");
        b->transform()->SetParent(root->transform(), false);
        b->SetActive(false);

        auto* k = root->AddComponent<Kitchen>();
        // This is 2^53 + 1, which a double cannot hold: a trip through one would give
        // 9007199254740992.
        k->big = 9007199254740993LL;
        k->small = -42;
        // Has to be written as 0.1; widened to a double first, it would print as
        // 0.10000000149011612.
        k->ratio = 0.1f;
        // JSON has no number for this, so it is stored as the text "NaN".
        k->notANumber = std::nanf("");
        k->precise = 1.0 / 3.0;
        k->flag = true;
        // Covers what a JSON writer must keep or escape: a letter outside ASCII, quotes and a line
        // break.
        k->text = "héllo \"quoted\"\n";
        k->mode = Mode::Siege;
        k->v2 = {1, 2};
        k->v3 = {3, 4, 5};
        k->v4 = {6, 7, 8, 9};
        k->q = Quat::Euler({0, 90, 0});
        k->color = {0.25f, 0.5f, 0.75f, 1};
        k->color32 = {1, 2, 250, 255};
        k->cell = {-3, 12};
        k->rect = {1, 2, 3, 4};
        k->bounds = Bounds({1, 1, 1}, {2, 4, 6});
        k->ints = {3, 1, 2};
        // An absent list and a present but empty one must stay apart; they are stored as null and
        // [].
        k->maybeNone.reset();
        k->maybeEmpty.emplace();
        k->nested = {{1}, {}, {2, 3}};
        k->cells = {{1, 0.5f, "one"}, {2, 1.25f, "two"}};
        auto c = std::make_shared<Circle>();
        c->sides = 1;
        c->radius = 2.5f;
        k->shape = c;
        auto s = std::make_shared<Square>();
        s->sides = 4;
        s->size = {3, 3};
        // The circle is also held by shape, and the middle entry is empty: the list must keep its
        // three places, and the shared record is written out twice.
        k->shapes = {s, nullptr, c};
        k->boxedCell = std::make_shared<Cell>(Cell{7, 7.5f, "boxed"});
        k->target = Ref<SceneObject>(b);
        // Both references point at objects further down the tree, whose ids come after this
        // component's own, so they cannot be bound until those objects exist.
        k->place = Ref<Transform>(a->transform());
        k->table.live = {{"gold", 10}, {"wood", 3}};

        auto* ka = a->AddComponent<Kitchen>();
        // Closes a loop, as the root's Kitchen lists this one in its refs below; loading cannot
        // depend on one of the two being finished first.
        ka->peer = Ref<Kitchen>(k);
        ka->target = Ref<SceneObject>(root);
        ka->maybeNone.emplace(std::vector<int>{5});
        auto* m = b->AddComponent<Marker>();
        m->label = "flag";
        m->setEnabled(false);
        // Filled last because it needs both child components; the empty entry in the middle has to
        // keep its place.
        k->refs = {Ref<Component>(m), Ref<Component>(), Ref<Component>(ka)};
        ka->setEnabled(false);
        return root;
    }
};

TEST_F(SerialTemplateTest, RoundTripIsByteStableAndRebindsReferences) {
    SceneObject* root = MakeTree();
    const std::string first = ObjectTemplate::FromObject(*root)->ToText();

    SceneObject* copy = Instantiate(*ObjectTemplate::Parse(first, "tree"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    // Instantiate adds "(Clone)" to the root's name, which would otherwise be the one difference
    // in the text compared next.
    copy->setName("Root");
    EXPECT_EQ(ObjectTemplate::FromObject(*copy)->ToText(), first);

    // References point into the copy, never back at the original.
    auto* k = copy->GetComponent<Kitchen>();
    // Looked up inside the copy, so the pointer comparisons below fail if a reference was bound to
    // the original tree, which is still alive.
    SceneObject* a = copy->transform()->Find("A")->sceneObject();
    SceneObject* b = copy->transform()->Find("B")->sceneObject();
    auto* ka = a->GetComponent<Kitchen>();
    EXPECT_EQ(k->target.get(), b);
    EXPECT_EQ(k->place.get(), a->transform());
    EXPECT_EQ(ka->peer.get(), k);
    EXPECT_EQ(ka->target.get(), copy);
    ASSERT_EQ(k->refs.size(), 3u);
    EXPECT_EQ(k->refs[0].get(), b->GetComponent<Marker>());
    EXPECT_FALSE(k->refs[1]);
    EXPECT_EQ(k->refs[2].get(), ka);
    EXPECT_FALSE(ka->enabled());
    EXPECT_FALSE(b->GetComponent<Marker>()->enabled());
    EXPECT_FALSE(b->activeSelf());

    // Values that a lossy form would change.
    EXPECT_EQ(k->big, 9007199254740993LL);
    EXPECT_EQ(k->ratio, 0.1f);
    // NaN does not equal itself, so a plain comparison would fail even on a correct load.
    EXPECT_TRUE(std::isnan(k->notANumber));
    EXPECT_EQ(k->mode, Mode::Siege);
    EXPECT_FALSE(k->maybeNone.has_value());
    // Fatal if absent, since the next line reads through the optional.
    ASSERT_TRUE(k->maybeEmpty.has_value());
    EXPECT_TRUE(k->maybeEmpty->empty());
    // The field's own type does not say which shape it holds; the stored $type has to bring back
    // the right one.
    ASSERT_TRUE(std::dynamic_pointer_cast<Circle>(k->shape));
    EXPECT_EQ(std::dynamic_pointer_cast<Circle>(k->shape)->radius, 2.5f);
    EXPECT_FALSE(k->noShape);
    ASSERT_EQ(k->shapes.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<Square>(k->shapes[0]));
    EXPECT_FALSE(k->shapes[1]);
    EXPECT_NE(k->shapes[2], k->shape); // records are values: each stored once per place
    EXPECT_EQ(k->table.live, (std::map<std::string, int>{{"gold", 10}, {"wood", 3}}));
}

TEST_F(SerialTemplateTest, StoredFormOfFieldKinds) {
    SceneObject* root = MakeTree();
    const auto t = ObjectTemplate::FromObject(*root);
    // The transform is stored under a key of its own, so component 0 is the root's Kitchen.
    const auto& f = t->json()["components"][0]["fields"];
    struct Case {
        const char* field;
        const char* stored;
    };
    // Compared as text, so number form and key order count: a whole float keeps its ".0" while an
    // integer does not, and an enum is stored as its number. Only the shape carries a $type; the
    // boxed cell is stored without one.
    const Case cases[] = {
        {"small", "-42"},
        {"ratio", "0.1"},
        {"notANumber", "\"NaN\""},
        {"mode", "7"},
        {"v3", "[3.0,4.0,5.0]"},
        {"color32", "[1.0,2.0,250.0,255.0]"},
        {"maybeNone", "null"},
        {"maybeEmpty", "[]"},
        {"nested", "[[1],[],[2,3]]"},
        {"noShape", "null"},
        {"shape", R"({"$type":"Circle","sides":1,"radius":2.5})"},
        {"boxedCell", R"({"x":7,"height":7.5,"label":"boxed"})"},
        {"target", R"({"ref":7})"},
        {"refs", R"([{"ref":9},null,{"ref":6}])"},
        {"blob", "null"},
        {"table", R"({"_keys":["gold","wood"],"_values":[10,3]})"},
    };
    for (const Case& c : cases) {
        // Checked before the look-up, so that a field missing from the output is reported by its
        // name.
        ASSERT_TRUE(f.contains(c.field)) << c.field;
        EXPECT_EQ(f[c.field].dump(), c.stored) << c.field;
    }
    // Ids are depth first: object, transform, components, then children.
    EXPECT_EQ(t->json()["id"], 1);
    EXPECT_EQ(t->json()["transform"]["id"], 2);
    // Root takes 1, its transform 2 and its Kitchen 3; A, its transform and its Kitchen take 4 to
    // 6. That leaves 7 for B and, after B's transform, 9 for the Marker: the numbers seen in
    // target and refs above.
    EXPECT_EQ(t->json()["children"][1]["id"], 7);
}

TEST_F(SerialTemplateTest, MissingFieldsKeepValuesAndWrongKindsWarn) {
    vtest::LogCapture log;
    // Most of these values have the wrong kind for their field. The object must still be made,
    // with one warning naming each refused field and the good values applied.
    auto t = ObjectTemplate::Parse(R"({"name": "x", "components": [
        {"type": "Kitchen", "fields": {"small": "seven", "ratio": 2, "v3": [1, 2], "ints": 5,
                                        "flag": true, "shape": {"$type": "Hexagon", "sides": 6},
                                        "target": {"ref": 99}, "color32": [300, -5, 1.5, "NaN"]}}]})");
    SceneObject* o = Instantiate(*t);
    auto* k = o->GetComponent<Kitchen>();
    // A refused value leaves the field as it was constructed.
    EXPECT_EQ(k->small, 0);
    // A whole number is accepted for a float field.
    EXPECT_EQ(k->ratio, 2.0f);
    // A list that is too short is refused as a whole; its 1 and 2 are not taken over.
    EXPECT_EQ(k->v3, Vec3(0, 0, 0));
    EXPECT_TRUE(k->flag);
    EXPECT_FALSE(k->shape);
    EXPECT_FALSE(k->target);
    // Channel by channel: 300 becomes 255, -5 becomes 0, 1.5 drops its fraction to 1, and the text
    // "NaN" gives 0.
    EXPECT_EQ(k->color32, Color32(255, 0, 1, 0)); // clamped, never converted out of range
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "field 'small' is not an integer"));
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "field 'v3' is not 3 numbers"));
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "field 'ints' is not a list"));
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "unknown record type 'Hexagon'"));
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "unknown local id 99"));
}

TEST_F(SerialTemplateTest, HookErrorsAreLoggedAndSurvived) {
    vtest::LogCapture log;
    // The first component has three keys for two values and the second has a hook that fails; the
    // third shows that loading goes on after both.
    auto t = ObjectTemplate::Parse(R"({"name": "h", "components": [
        {"type": "Kitchen", "fields": {"small": 1, "table": {"_keys": ["a", "b", "c"], "_values": [1, 2]}}},
        {"type": "Fragile", "fields": {"value": 5}},
        {"type": "Marker", "fields": {"label": "after"}}]})");
    SceneObject* o = Instantiate(*t);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "there are 3 keys and 2 values after deserialization"));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "fragile hook failed"));
    // The mismatched table stays empty rather than taking the two pairs that would fit, and the
    // other field of the same component keeps its loaded value.
    EXPECT_TRUE(o->GetComponent<Kitchen>()->table.live.empty());
    EXPECT_EQ(o->GetComponent<Kitchen>()->small, 1);
    EXPECT_EQ(o->GetComponent<Fragile>()->value, 5);
    // The component is still awoken after its hook has failed.
    EXPECT_TRUE(o->GetComponent<Fragile>()->awoke);
    EXPECT_EQ(o->GetComponent<Marker>()->label, "after");
}

TEST_F(SerialTemplateTest, UnknownComponentTypeIsLoggedAndSkipped) {
    vtest::LogCapture log;
    auto t = ObjectTemplate::Parse(R"({"name": "u", "components": [
        {"id": 3, "type": "NoSuchThing", "fields": {"x": 1}},
        {"id": 4, "type": "Kitchen", "fields": {"refs": [{"ref": 3}, {"ref": 4}]}}]})");
    SceneObject* o = Instantiate(*t);
    ASSERT_EQ(o->components().size(), 2u); // transform and the kitchen
    auto* k = o->GetComponent<Kitchen>();
    ASSERT_EQ(k->refs.size(), 2u);
    // Id 3 belongs to the skipped component, so the reference ends as none but keeps its place in
    // the list. Id 4 is this Kitchen itself.
    EXPECT_FALSE(k->refs[0]);
    EXPECT_EQ(k->refs[1].get(), k);
    EXPECT_TRUE(
        log.containsAt(LogLevel::Warning, "unknown component type 'NoSuchThing' on 'u(Clone)' is skipped"));
}

// Local ids need not be small or in order (hand-made templates): huge, negative and scattered ids
// resolve like the writer's 1, 2, 3, and of an id used twice the first object holds.
TEST_F(SerialTemplateTest, LocalIdsOfAnyValueResolveAndTheFirstOfATwiceUsedIdHolds) {
    vtest::LogCapture log;
    // The root's id does not fit in 32 bits. The components refer to ids in another order than the
    // objects carry them, so neither position nor size can stand in for a real look-up.
    auto t = ObjectTemplate::Parse(R"({"name": "ids", "id": 9000000000, "children": [
        {"name": "neg", "id": -4}, {"name": "two", "id": 2}, {"name": "twoAgain", "id": 2},
        {"name": "negAgain", "id": -4}, {"name": "far", "id": 5000}, {"name": "one", "id": 1}],
      "components": [
        {"type": "Kitchen", "fields": {"target": {"ref": 9000000000}}},
        {"type": "Kitchen", "fields": {"target": {"ref": -4}}},
        {"type": "Kitchen", "fields": {"target": {"ref": 2}}},
        {"type": "Kitchen", "fields": {"target": {"ref": 5000}}},
        {"type": "Kitchen", "fields": {"target": {"ref": 1}}},
        {"type": "Kitchen", "fields": {"target": {"ref": 3}}}]})");
    SceneObject* o = Instantiate(*t);
    ASSERT_NE(o, nullptr);
    auto ks = o->GetComponents<Kitchen>();
    ASSERT_EQ(ks.size(), 6u);
    // Only the root gets the "(Clone)" suffix. For ids -4 and 2 the earlier child is expected, not
    // "negAgain" or "twoAgain".
    const char* expected[] = {"ids(Clone)", "neg", "two", "far", "one"};
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(ks[i]->target) << i;
        EXPECT_EQ(ks[i]->target->name(), expected[i]) << i;
    }
    // Id 3 is written nowhere in the text, and no object counts as 3 by its position.
    EXPECT_FALSE(ks[5]->target);
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "local id 2 is used twice; the first one holds"));
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "local id -4 is used twice; the first one holds"));
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "unknown local id 3"));
}

TEST_F(SerialTemplateTest, MalformedTemplatesAreRejectedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The reason is matched as a part of the message, which also gives the path to the faulty
    // object, as in "p/c". The numbers sit at the edges: 9223372036854775808 is one more than a
    // signed 64-bit integer holds, 2147483648 one more than an int, 32 one more than the last
    // layer. A value written with an exponent, such as 8e64, does not count as an integer at all.
    const Case cases[] = {
        {R"({"name": "x", )", "malformed JSON at byte"},
        {"", "malformed JSON"},
        {"[]", "root: an object must be a JSON object"},
        {R"({"name": 5})", "'name' must be a text"},
        {R"({"active": "yes"})", "'active' must be a flag"},
        {R"({"components": {}})", "'components' must be a list"},
        {R"({"components": [{"fields": {}}]})", "a component needs a 'type' text"},
        {R"({"components": [{"type": "Marker", "fields": []}]})", "'fields' must be an object"},
        {R"({"name": "p", "children": [{"name": "c", "children": [7]}]})",
         "p/c: an object must be a JSON object"},
        {R"({"transform": [1, 2]})", "'transform' must be an object"},
        // Stored numbers that no integer holds are refused before any conversion.
        {R"({"id": 8e64})", "root: 'id' must be an integer"},
        {R"({"id": 18446744073709551615})", "root: 'id' 18446744073709551615 is out of range"},
        {R"({"name": "t", "transform": {"id": 8e64}})", "t transform: 'id' must be an integer"},
        {R"({"name": "t", "transform": {"id": 9223372036854775808}})", "t transform: 'id' 9223372036854775808 is out of range"},
        {R"({"components": [{"type": "Marker", "id": 1e300}]})", "'id' must be an integer"},
        {R"({"layer": 8e64})", "'layer' must be a layer number from 0 to 31"},
        {R"({"layer": 2147483648})", "'layer' must be a layer number from 0 to 31"},
        {R"({"layer": -2147483649})", "'layer' must be a layer number from 0 to 31"},
        {R"({"layer": 32})", "'layer' must be a layer number from 0 to 31"},
    };
    for (const Case& c : cases) {
        // Caught by hand because the message matters, not just the type. ADD_FAILURE is not fatal,
        // so an accepted text is reported and the remaining cases still run.
        try {
            ObjectTemplate::Parse(c.text, "bad.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SerialError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // The source name given to Parse has to appear too, so that a log line leads to the
            // file.
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
    // Parsing alone puts nothing into the scene, even when it gives up halfway.
    EXPECT_EQ(engine().objectCount(), 0u);
}

TEST_F(SerialTemplateTest, NestingDepthIsBounded) {
    // Wraps an empty object in the given number of parents: chain(2) has two named objects and the
    // innermost {}, three in all.
    auto chain = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += R"({"name": "n", "children": [)";
        }
        text += "{}";
        for (int i = 0; i < depth; ++i) {
            text += "]}";
        }
        return text;
    };
    EXPECT_THROW(ObjectTemplate::Parse(chain(TemplateReader::kMaxDepth + 1)), SerialError);
    // Exactly at the limit still loads; one level more was refused above.
    SceneObject* deep = Instantiate(*ObjectTemplate::Parse(chain(TemplateReader::kMaxDepth)));
    ASSERT_NE(deep, nullptr);
    // One more than the depth, for the innermost object.
    EXPECT_EQ(engine().objectCount(), size_t(TemplateReader::kMaxDepth) + 1);
    // What the writer makes of the deepest allowed tree must itself stay within the reader's
    // limit.
    EXPECT_NO_THROW(ObjectTemplate::Parse(ObjectTemplate::FromObject(*deep)->ToText()));
}

TEST_F(SerialTemplateTest, AssetsGoThroughTheResolver) {
    auto hero = std::make_shared<Blob>("hero");
    std::vector<std::string> asked;
    // Stands in for a bundle look-up: it records what is asked and knows just one asset. A null
    // answer means not found.
    AssetResolver::Set([&](const std::string& name, const std::string& bundle, const std::string& type) {
        asked.push_back(name + "|" + bundle + "|" + type);
        return name == "hero" ? std::static_pointer_cast<Asset>(hero) : nullptr;
    });
    vtest::LogCapture log;
    auto t = ObjectTemplate::Parse(R"({"name": "a", "components": [
        {"type": "Kitchen", "fields": {"blob": {"asset": "hero", "bundle": "units"}}},
        {"type": "Kitchen", "fields": {"blob": {"asset": "ghost", "bundle": "units"}}}]})");
    SceneObject* o = Instantiate(*t);
    auto ks = o->GetComponents<Kitchen>();
    EXPECT_EQ(ks[0]->blob, hero);
    EXPECT_FALSE(ks[1]->blob);
    // One request per field, in component order. The type is not in the JSON above; it comes from
    // the field being filled.
    EXPECT_EQ(asked, (std::vector<std::string>{"hero|units|Blob", "ghost|units|Blob"}));
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "asset 'ghost' (Blob) of bundle 'units' not found"));
    // Saved back under the name and bundle it was found by.
    EXPECT_EQ(ObjectTemplate::FromObject(*o)->json()["components"][0]["fields"]["blob"].dump(),
              R"({"asset":"hero","bundle":"units"})");

    AssetResolver::Set(nullptr);
    // The same template still instantiates without a resolver; the asset field just ends as none,
    // with a log line.
    SceneObject* o2 = Instantiate(*t);
    EXPECT_FALSE(o2->GetComponent<Kitchen>()->blob);
    EXPECT_TRUE(log.contains("no asset resolver"));
}

TEST_F(SerialTemplateTest, MeshesMadeInCodeAreStoredInline) {
    auto mesh = std::make_shared<Mesh>("chunk");
    ASSERT_TRUE(mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0.1f, 1}}));
    ASSERT_TRUE(mesh->SetUVs(0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    ASSERT_TRUE(mesh->SetColors32({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}));
    mesh->SetSubMeshCount(2);
    ASSERT_TRUE(mesh->SetTriangles({0, 2, 1}, 0));
    // With base vertex 2 the indices 0 and 1 address vertices 2 and 3. The base must be stored
    // beside the indices, or the line would move to the first two vertices.
    ASSERT_TRUE(mesh->SetIndices({0, 1}, MeshTopology::Lines, 1, true, 2));
    mesh->RecalculateBounds();
    auto named = std::make_shared<Mesh>("rock");
    // Ties this mesh to a name and bundle, so it is saved as a reference; the other mesh has no
    // such entry and has to be saved with its data.
    AssetResolver::Remember(named, {"rock", "props"});

    SceneObject* o = SceneObject::Create("M");
    auto* h = o->AddComponent<MeshHolder>();
    h->mesh = mesh;
    h->shared = named;
    const std::string first = ObjectTemplate::FromObject(*o)->ToText();
    const auto parsed = ObjectTemplate::Parse(first);
    const auto& fields = parsed->json()["components"][0]["fields"];
    EXPECT_EQ(fields["mesh"]["inline"], "Mesh");
    EXPECT_EQ(fields["shared"].dump(), R"({"asset":"rock","bundle":"props"})");

    // Needed only for the shared mesh; the inline one is rebuilt from the text itself.
    AssetResolver::Set([&](const std::string& name, const std::string&, const std::string&) {
        return name == "rock" ? std::static_pointer_cast<Asset>(named) : nullptr;
    });
    SceneObject* copy = Instantiate(*ObjectTemplate::Parse(first));
    copy->setName("M");
    EXPECT_EQ(ObjectTemplate::FromObject(*copy)->ToText(), first);
    const auto& m = copy->GetComponent<MeshHolder>()->mesh;
    ASSERT_TRUE(m);
    // The inline mesh comes back as a new object with equal content, whereas the shared one below
    // is the very object the resolver returned.
    EXPECT_NE(m, mesh);
    EXPECT_EQ(m->name(), "chunk");
    EXPECT_EQ(m->vertices(), mesh->vertices());
    EXPECT_EQ(m->colors32(), mesh->colors32());
    EXPECT_EQ(m->GetTriangles(0), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(m->GetTopology(1), MeshTopology::Lines);
    EXPECT_EQ(m->GetSubMesh(1).baseVertex, 2);
    EXPECT_EQ(copy->GetComponent<MeshHolder>()->shared, named);

    // Broken embedded data loads as none with a warning; the rest of the object still loads.
    vtest::LogCapture log;
    // Index 5 asks for a vertex that the three numbers given as vertices cannot supply.
    SceneObject* bad = Instantiate(*ObjectTemplate::Parse(R"({"components": [{"type": "MeshHolder", "fields":
        {"mesh": {"inline": "Mesh", "data": {"vertices": [0, 0, 0], "subMeshes": [{"indices": [0, 5, 1]}]}}}}]})"));
    EXPECT_FALSE(bad->GetComponent<MeshHolder>()->mesh);
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "embedded asset unreadable"));
}

TEST_F(SerialTemplateTest, ReferencesOutsideTheSavedTreeAreStoredAsNone) {
    SceneObject* outside = SceneObject::Create("Outside");
    SceneObject* root = SceneObject::Create("Inside");
    root->AddComponent<Kitchen>()->target = Ref<SceneObject>(outside);
    vtest::LogCapture log;
    auto t = ObjectTemplate::FromObject(*root);
    // Stored as null rather than as an id, since an id would mean nothing, or some other object,
    // when the template is loaded.
    EXPECT_TRUE(t->json()["components"][0]["fields"]["target"].is_null());
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "reference to 'Outside' outside the saved objects"));
}

TEST_F(SerialTemplateTest, SaveFileIsAtomicAndReadsBack) {
    SceneObject* root = MakeTree();
    auto t = ObjectTemplate::FromObject(*root);
    const std::string path = temp().file("tree.json");
    ASSERT_TRUE(t->SaveFile(path));
    // The text goes through a neighbouring ".tmp" file, which must not be left behind after a
    // successful save.
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());
    auto back = ObjectTemplate::LoadFile(path);
    // The template is named after the file without its extension, not after its root object, which
    // is called "Root".
    EXPECT_EQ(back->name(), "tree");
    EXPECT_EQ(back->ToText(), t->ToText());
    // A file that cannot be opened raises the same error type as a malformed one, so callers need
    // a single handler.
    EXPECT_THROW(ObjectTemplate::LoadFile(temp().file("missing.json")), SerialError);
}

} // namespace
