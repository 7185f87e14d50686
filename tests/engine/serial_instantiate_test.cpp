// Instantiation (name suffix, life-cycle order, poses, clones of live objects) and scene loading.
#include <gtest/gtest.h>

#include <functional>

#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/serial/SceneLoader.h"
#include "serial_fixtures.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace serialtest;

namespace {

// Collects the life-cycle notes of all probes in one list, so a test can compare the order across
// objects as well as within one.
class SerialInstantiateTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTypes();
        Probe::events = &events;
    }
    void TearDown() override {
        // The base tear-down goes first, while the list is still attached, because objects
        // destroyed there can still note OnDestroy. The pointer is cleared afterwards since the
        // list dies with the fixture.
        EngineTest::TearDown();
        Probe::events = nullptr;
    }

public:
    // Public because the case lambdas reach it through a SerialInstantiateTest reference, and code
    // in a TEST_F subclass may not use protected members that way.
    std::vector<std::string> events;
    // Root with a probe linked to its child's probe, one child with a probe.
    std::shared_ptr<ObjectTemplate> UnitTemplate(bool rootActive = true) {
        // The root's probe refers to id 6, which appears later in the text, so the reference can
        // only be resolved once the child's components exist.
        return ObjectTemplate::Parse(std::string(R"({"id": 1, "name": "Unit", "active": )") +
                                         (rootActive ? "true" : "false") + R"(,
            "components": [{"id": 3, "type": "Probe", "fields": {"value": 7, "other": {"ref": 6}}}],
            "children": [{"id": 4, "name": "Child",
                          "components": [{"id": 6, "type": "Probe", "fields": {"value": 8}}]}]})",
                                     "unit");
    }
};

TEST_F(SerialInstantiateTest, LifeCycleOrderTable) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(SerialInstantiateTest&)> act;
        V expected;
    };
    const Case cases[] = {
        {"active: Awake and OnEnable inside Instantiate, fields and references already loaded, Start next "
         "frame",
         [](SerialInstantiateTest& t) {
             // The marker pushed after the call splits the list: Awake and OnEnable must stand
             // before it, Start after it. The root's note ends in ":linked" although the child
             // wakes later, so references are set before the first Awake.
             Instantiate(*t.UnitTemplate());
             t.events.push_back("-returned-");
             t.Step();
         },
         {"Unit(Clone).Awake:7:linked", "Unit(Clone).OnEnable", "Child.Awake:8", "Child.OnEnable",
          "-returned-", "Unit(Clone).Start", "Child.Start"}},
        {"stored inactive: nothing until activated",
         [](SerialInstantiateTest& t) {
             SceneObject* o = Instantiate(*t.UnitTemplate(false));
             // A whole frame passes without a note, Start included. No frame follows the
             // activation below, which is why the expected list has no Start.
             t.Step();
             t.events.push_back("-activate-");
             o->SetActive(true);
         },
         {"-activate-", "Unit(Clone).Awake:7:linked", "Unit(Clone).OnEnable", "Child.Awake:8",
          "Child.OnEnable"}},
        {"under an inactive parent: nothing until the parent is activated",
         [](SerialInstantiateTest& t) {
             SceneObject* parent = SceneObject::Create("Parent");
             parent->SetActive(false);
             // The copy itself is active here; only its parent holds it back.
             SceneObject* o = Instantiate(*t.UnitTemplate(), parent->transform());
             EXPECT_EQ(o->parentObject(), parent);
             t.events.push_back("-activate-");
             parent->SetActive(true);
         },
         {"-activate-", "Unit(Clone).Awake:7:linked", "Unit(Clone).OnEnable", "Child.Awake:8",
          "Child.OnEnable"}},
        {"destroyed copy: destroy callbacks children first",
         [](SerialInstantiateTest& t) {
             SceneObject* o = Instantiate(*t.UnitTemplate());
             // Drops the notes made while creating the copy, leaving only those of its
             // destruction.
             t.events.clear();
             Engine::DestroyImmediate(o);
         },
         {"Child.OnDestroy", "Unit(Clone).OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unloading at the end of the previous case can add destroy notes, so each case starts
        // with an empty list.
        events.clear();
        c.act(*this);
        EXPECT_EQ(events, c.expected);
        engine().UnloadScene();
    }
}

TEST_F(SerialInstantiateTest, CopyNamesAndPoses) {
    // Neither ids nor a transform type are required: the child's transform gives only its fields.
    auto t = ObjectTemplate::Parse(R"({"name": "Tower",
        "transform": {"type": "Transform", "fields": {"localPosition": [1, 2, 3], "localScale": [2, 2, 2]}},
        "children": [{"name": "Top", "transform": {"fields": {"localPosition": [0, 1, 0]}}}]})");
    SceneObject* a = Instantiate(*t);
    SceneObject* b = Instantiate(*t);
    EXPECT_EQ(a->name(), "Tower(Clone)");
    EXPECT_EQ(b->name(), "Tower(Clone)");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->child(0)->name(), "Top");
    // The parent's scale applies to the child's offset: (1, 2 + 2 * 1, 3) is (1, 4, 3).
    EXPECT_EQ(a->child(0)->transform()->position(), Vec3(1, 4, 3));

    SceneObject* base = SceneObject::Create("Base");
    base->transform()->setLocalPosition({10, 0, 0});
    // Under a parent the stored position is local by default, so x is 10 + 1 = 11. With the extra
    // true argument it is taken as a world position and stays at 1.
    EXPECT_EQ(Instantiate(*t, base->transform())->transform()->position(), Vec3(11, 2, 3));
    EXPECT_EQ(Instantiate(*t, base->transform(), true)->transform()->position(), Vec3(1, 2, 3));

    // A copy of a copy gets the suffix again, as the host code expects.
    EXPECT_EQ(Instantiate(*a)->name(), "Tower(Clone)(Clone)");
}

TEST_F(SerialInstantiateTest, CloneOfLiveObjectRebindsInsideAndKeepsOutside) {
    SceneObject* outside = SceneObject::Create("Outside");
    SceneObject* holder = SceneObject::Create("Holder");
    holder->transform()->setLocalPosition({5, 0, 0});
    SceneObject* root = SceneObject::Create("Item");
    // With false the local pose is kept, so the item ends at 5 + 1 = 6 in world x.
    root->transform()->SetParent(holder->transform(), false);
    root->transform()->setLocalPosition({1, 0, 0});
    SceneObject* child = SceneObject::Create("Icon");
    child->transform()->SetParent(root->transform(), false);
    auto* k = root->AddComponent<Kitchen>();
    k->target = Ref<SceneObject>(outside);
    k->place = Ref<Transform>(child->transform());
    k->small = 3;

    // Instantiating a component copies its whole object with the children and returns the matching
    // component of the copy.
    Kitchen* ck = Instantiate(*k);
    ASSERT_NE(ck, nullptr);
    ASSERT_NE(ck, k);
    SceneObject* copy = ck->sceneObject();
    EXPECT_EQ(copy->name(), "Item(Clone)");
    // The holder is not copied and the copy has no parent, so the offset of 5 has to move into its
    // own position.
    EXPECT_EQ(copy->parentObject(), nullptr);
    EXPECT_EQ(copy->transform()->position(), Vec3(6, 0, 0)); // world pose kept
    EXPECT_EQ(ck->small, 3);
    // A reference that leaves the copied tree keeps its target, while one inside it must point at
    // the copy's own child.
    EXPECT_EQ(ck->target.get(), outside);
    EXPECT_EQ(ck->place.get(), copy->child(0)->transform());
}

TEST_F(SerialInstantiateTest, SceneLoadKeepsObjectsKeptAcrossLoads) {
    SceneObject* kept = SceneObject::Create("Kept");
    Engine::KeepAcrossLoads(kept);
    // The Ref turns false once its object is destroyed, which is how the test sees that the load
    // removed it.
    Ref<SceneObject> plain(SceneObject::Create("Plain"));
    const std::string path = temp().file("battle.json");
    // The map's probe refers to id 13 under another root object, so ids are shared by the whole
    // scene and not kept per root.
    vtest::WriteFile(path, R"({"name": "Battle", "objects": [
        {"id": 1, "name": "Map", "components": [{"id": 3, "type": "Probe", "fields": {"value": 1, "other": {"ref": 13}}}]},
        {"id": 11, "name": "Camera", "tag": "MainCamera", "components": [{"id": 13, "type": "Probe", "fields": {"value": 2}}]}]})");

    std::vector<std::string> loaded;
    // The number of notes at the moment of the call is recorded: two objects with Awake and
    // OnEnable each make 4. The exception must not make Load fail.
    SceneLoader::AddLoadedListener([&](const std::string& name) {
        loaded.push_back(name + ":" + std::to_string(events.size()));
        throw std::runtime_error("listener failure is survived");
    });
    ASSERT_TRUE(SceneLoader::Load(path));
    EXPECT_EQ(loaded, (std::vector<std::string>{"Battle:4"})); // after the objects' callbacks
    EXPECT_EQ(SceneLoader::activeSceneName(), "Battle");
    EXPECT_TRUE(kept->alive());
    EXPECT_FALSE(plain);
    SceneObject* map = SceneObject::Find("Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("MainCamera")->name(), "Camera"); // no suffix in scenes
    EXPECT_EQ(map->GetComponent<Probe>()->other.get(), SceneObject::Find("Camera")->GetComponent<Probe>());
    EXPECT_EQ(events, (std::vector<std::string>{"Map.Awake:1:linked", "Map.OnEnable", "Camera.Awake:2",
                                                "Camera.OnEnable"}));

    // Saving the scene leaves the kept object out and reads back the same.
    const std::string saved = ObjectTemplate::Format(SceneLoader::SaveJson("Battle"));
    EXPECT_EQ(saved.find("Kept"), std::string::npos);
    // This second load replaces the map and the camera and keeps the kept object, so three root
    // objects remain at the end.
    ASSERT_TRUE(SceneLoader::LoadText(saved, "saved"));
    EXPECT_EQ(ObjectTemplate::Format(SceneLoader::SaveJson("Battle")), saved);
    EXPECT_EQ(engine().RootObjects().size(), 3u);
}

TEST_F(SerialInstantiateTest, BrokenSceneLeavesTheCurrentSceneAlone) {
    Ref<SceneObject> plain(SceneObject::Create("Plain"));
    vtest::LogCapture log;
    struct Case {
        const char* text;
        const char* reason;
    };
    // The third text has a good object before the broken one. Nothing of it may remain, which the
    // object count of 1 at the end confirms.
    const Case cases[] = {
        {R"({"name": "x", "objects": [)", "malformed JSON"},
        {R"({"objects": {}})", "'objects' must be a list"},
        {R"({"objects": [{"name": "ok"}, {"components": [{}]}]})", "a component needs a 'type' text"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SceneLoader::LoadText(c.text, "broken.json"));
        EXPECT_TRUE(log.containsAt(LogLevel::Error, c.reason)) << c.reason;
        // The old scene has to live on, so a text must be checked in full before anything is
        // unloaded.
        EXPECT_TRUE(plain);
    }
    EXPECT_FALSE(SceneLoader::Load(temp().file("nope.json")));
    EXPECT_TRUE(plain);
    EXPECT_EQ(engine().objectCount(), 1u);
}

} // namespace

// Cloning a live object passes asset pointers on, unlike saving to text, where a mesh without a
// known name is embedded and comes back as a new one.
TEST_F(SerialInstantiateTest, CloneOfLiveObjectSharesItsAssetsNamedOrNot) {
    SceneObject* o = SceneObject::Create("Holder");
    auto* h = o->AddComponent<MeshHolder>();
    h->mesh = std::make_shared<Mesh>(); // made in code: no bundle knows it
    // Both fields hold one mesh, so the copy must end with one shared mesh too.
    h->shared = h->mesh;
    SceneObject* copy = Instantiate(*o);
    ASSERT_NE(copy, nullptr);
    auto* ch = copy->GetComponent<MeshHolder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->mesh, h->mesh) << "a copy keeps the same asset, not a re-made or dropped one";
    EXPECT_EQ(ch->shared, h->mesh);
}
