// Life-cycle order of behaviours: creation while active and inactive, components added during a
// creation callback, destruction during Update, immediate and delayed destruction, deactivation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Set only between a fixture's SetUp and TearDown. While it is null, Probe::Note drops what it is
// given, so a probe that runs outside that span writes nowhere.
std::vector<std::string>* g_events = nullptr;

// Records each callback as "id.Callback" in the vector behind g_events. Awake and Update write
// their own line before they run the test's hook, so whatever the hook sets off is listed after
// it: "outer.Awake" comes before "inner.Awake".
class Probe : public Behaviour {
public:
    explicit Probe(std::string id = "p") : id_(std::move(id)) {}
    void Awake() override { Note("Awake"); if (onAwake) onAwake(this); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); if (onUpdate) onUpdate(this); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Both hooks are empty by default and tested before the call. They receive the probe itself,
    // so a lambda without captures can still reach the scene object.
    std::function<void(Probe*)> onAwake;
    std::function<void(Probe*)> onUpdate;

private:
    void Note(const char* what) {
        if (g_events) g_events->push_back(id_ + "." + what);
    }
    std::string id_;
};

// Fails in every Update, to show what an exception in one component does to the rest of the frame.
class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom in Update"); }
};

class LifecycleTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The table below expects no FixedUpdate lines, which holds only while the stepped time
        // stays under this length; its longest case steps 0.75 s. Tests of fixed steps set their
        // own value.
        engine().clock().fixedDeltaTime = 1.0f; // no fixed steps at 1/60 s unless asked
        g_events = &events;
    }
    void TearDown() override {
        // The base teardown goes first, while g_events still points at a live vector, so callbacks
        // raised by it have somewhere to go. The pointer is cleared afterwards because the vector
        // dies with the fixture.
        EngineTest::TearDown();
        g_events = nullptr;
    }

public:
    std::vector<std::string> events;
    using V = std::vector<std::string>;
};

TEST_F(LifecycleTest, OrderTable) {
    struct Case {
        const char* name;
        std::function<void(LifecycleTest&)> act;
        std::vector<std::string> expected;
    };
    // Entries such as "-added-" are pushed by the case itself. They split the list into what
    // happened before a given call or frame and what happened after it.
    std::vector<Case> cases = {
        {"active object: Awake and OnEnable inside Add, Start next frame",
         [](LifecycleTest& t) {
             SceneObject::Create("a")->AddComponent<Probe>("a");
             t.events.push_back("-added-");
             t.Step();
         },
         {"a.Awake", "a.OnEnable", "-added-", "a.Start", "a.Update", "a.LateUpdate"}},
        {"inactive object: nothing until activated",
         [](LifecycleTest& t) {
             SceneObject* o = SceneObject::Create("b");
             // The object is switched off before the component is added, which holds back even
             // Awake. "-activate-" is first in the expected list, so the step before it recorded
             // nothing.
             o->SetActive(false);
             o->AddComponent<Probe>("b");
             t.Step();
             t.events.push_back("-activate-");
             o->SetActive(true);
             t.Step();
         },
         {"-activate-", "b.Awake", "b.OnEnable", "b.Start", "b.Update", "b.LateUpdate"}},
        {"added during Awake: nested Awake at once, both start next frame",
         [](LifecycleTest& t) {
             SceneObject* o = SceneObject::Create("c");
             // Built by hand rather than with AddComponent<Probe>, which would already have run
             // Awake by the time it returned a pointer to hang the hook on. The shared_ptr takes
             // over ownership.
             auto* p = new Probe("outer");
             // The inner probe gets both Awake and OnEnable before the outer one leaves Awake.
             // Start then follows the order of enabling, inner first, while Update and LateUpdate
             // run outer first.
             p->onAwake = [](Probe* self) { self->sceneObject()->AddComponent<Probe>("inner"); };
             o->AddComponent(std::shared_ptr<Component>(p));
             t.Step();
         },
         {"outer.Awake", "inner.Awake", "inner.OnEnable", "outer.OnEnable", "inner.Start", "outer.Start",
          "outer.Update", "inner.Update", "outer.LateUpdate", "inner.LateUpdate"}},
        {"destroyed during Update: goes at the end of that frame",
         [](LifecycleTest& t) {
             SceneObject* o = SceneObject::Create("d");
             auto* p = o->AddComponent<Probe>("d");
             // Gets Start out of the way, so that after the clear the list holds only the frame in
             // which the object is destroyed.
             t.Step();
             t.events.clear();
             p->onUpdate = [](Probe* self) { Engine::Destroy(self->sceneObject()); };
             t.Step();
             // Adds nothing to the list: the object went at the end of the frame before, after its
             // LateUpdate.
             t.Step();
         },
         {"d.Update", "d.LateUpdate", "d.OnDisable", "d.OnDestroy"}},
        {"immediate destruction: callbacks inside the call, children first",
         [](LifecycleTest& t) {
             SceneObject* parent = SceneObject::Create("parent");
             SceneObject* child = SceneObject::Create("child");
             child->transform()->SetParent(parent->transform());
             parent->AddComponent<Probe>("parent");
             child->AddComponent<Probe>("child");
             t.events.clear();
             // No frame has run, so neither probe has had Start; OnDisable and OnDestroy come all
             // the same. The marker pushed next shows that they ran before this call returned.
             Engine::DestroyImmediate(parent);
             t.events.push_back("-returned-");
         },
         {"child.OnDisable", "child.OnDestroy", "parent.OnDisable", "parent.OnDestroy", "-returned-"}},
        {"delayed destruction after 0.5 s of game time",
         [](LifecycleTest& t) {
             SceneObject* o = SceneObject::Create("e");
             o->AddComponent<Probe>("e");
             t.events.clear();
             // After the first step 0.25 s have passed and the object lives on. The second reaches
             // 0.5 s exactly, yet Update and LateUpdate still run before the object goes at the
             // end of that frame. The third step is silent.
             Engine::Destroy(o, 0.5f);
             t.Step(0.25f);
             t.events.push_back("-0.25-");
             t.Step(0.25f);
             t.events.push_back("-0.5-");
             t.Step(0.25f);
         },
         {"e.Start", "e.Update", "e.LateUpdate", "-0.25-", "e.Update", "e.LateUpdate", "e.OnDisable",
          "e.OnDestroy", "-0.5-"}},
        {"deactivation: OnDisable, no more updates; reactivation: OnEnable, no second Start",
         [](LifecycleTest& t) {
             SceneObject* o = SceneObject::Create("f");
             o->AddComponent<Probe>("f");
             t.Step();
             t.events.clear();
             o->SetActive(false);
             // A frame spent inactive, which must add nothing between OnDisable and OnEnable.
             t.Step();
             o->SetActive(true);
             t.Step();
         },
         {"f.OnDisable", "f.OnEnable", "f.Update", "f.LateUpdate"}},
        {"disabled component: Awake only; enabling later gives OnEnable and Start",
         [](LifecycleTest& t) {
             SceneObject* o = SceneObject::Create("g");
             auto* p = new Probe("g");
             // Has to come before the component is added, or OnEnable would run inside
             // AddComponent. Awake depends on the object being active, not on this flag, so it is
             // listed before "-enable-".
             p->setEnabled(false);
             o->AddComponent(std::shared_ptr<Component>(p));
             t.Step();
             t.events.push_back("-enable-");
             p->setEnabled(true);
             t.Step();
         },
         {"g.Awake", "-enable-", "g.OnEnable", "g.Start", "g.Update", "g.LateUpdate"}},
        {"parent deactivation reaches children; an inactive child stays silent",
         [](LifecycleTest& t) {
             SceneObject* parent = SceneObject::Create("P");
             SceneObject* a = SceneObject::Create("A");
             SceneObject* b = SceneObject::Create("B");
             a->transform()->SetParent(parent->transform());
             b->transform()->SetParent(parent->transform());
             // B is off before its probe is added, so that probe never gets Awake. Switching the
             // parent off and on leaves B's own flag alone, and only A reports a change.
             b->SetActive(false);
             a->AddComponent<Probe>("A");
             b->AddComponent<Probe>("B");
             t.events.clear();
             parent->SetActive(false);
             parent->SetActive(true);
         },
         {"A.OnDisable", "A.OnEnable"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one engine. Unloading removes the objects of the previous case, whose
        // OnDisable and OnDestroy lines still land in events, so the clear must follow it.
        engine().UnloadScene();
        events.clear();
        c.act(*this);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(LifecycleTest, FixedStepsRunBeforeUpdate) {
    // Replaces the long step from SetUp. Start comes before the first fixed step, and one frame
    // can hold several fixed steps but a single Update.
    engine().clock().fixedDeltaTime = 0.02f;
    SceneObject::Create("x")->AddComponent<Probe>("x");
    Step(0.05f); // 2 fixed steps (0.04), 0.01 carried over
    EXPECT_EQ(events, (V{"x.Awake", "x.OnEnable", "x.Start", "x.FixedUpdate", "x.FixedUpdate", "x.Update",
                         "x.LateUpdate"}));
    events.clear();
    Step(0.01f); // carried 0.01 + 0.01 = one more
    EXPECT_EQ(events, (V{"x.FixedUpdate", "x.Update", "x.LateUpdate"}));
}

TEST_F(LifecycleTest, ThrowingCallbackEndsOnlyThatCallback) {
    vtest::LogCapture log;
    SceneObject* o = SceneObject::Create("t");
    // Added before the probe, so the exception is thrown before the probe's turn in the same
    // frame.
    o->AddComponent<Thrower>();
    o->AddComponent<Probe>("after");
    Step();
    Step();
    EXPECT_EQ(std::count(events.begin(), events.end(), "after.Update"), 2);
    // Two messages for two frames: a component that throws is not switched off and is called again
    // in the next frame.
    EXPECT_EQ(log.count("boom in Update"), 2u);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Update: boom in Update"));
}

TEST_F(LifecycleTest, DestroyedHandlesReadNull) {
    SceneObject* o = SceneObject::Create("h");
    auto* p = o->AddComponent<Probe>("h");
    Ref<SceneObject> ro(o);
    Ref<Probe> rp(p);
    Ref<Behaviour> rb = rp; // converts to a base handle
    EXPECT_TRUE(ro && rp && rb);
    // Without a delay this only marks the object. The handles turn null when the frame ends, and
    // the component's handles turn with the object's.
    Engine::Destroy(o);
    EXPECT_TRUE(ro) << "marked objects stay until the end of the frame";
    Step();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(rp == nullptr);
    EXPECT_EQ(SceneObject::Find("h"), nullptr);

    // Destroying a single component leaves the object.
    SceneObject* o2 = SceneObject::Create("h2");
    auto* p2 = o2->AddComponent<Probe>("h2");
    Ref<Probe> rp2(p2);
    // The immediate form needs no step: the handle reads null on the next line, and the object no
    // longer lists the component.
    Engine::DestroyImmediate(p2);
    EXPECT_FALSE(rp2);
    EXPECT_EQ(o2->GetComponent<Probe>(), nullptr);
    EXPECT_NE(SceneObject::Find("h2"), nullptr);
}

TEST_F(LifecycleTest, DestroyingSelfInsideUpdateIsSafe) {
    SceneObject* o = SceneObject::Create("self");
    auto* p = o->AddComponent<Probe>("self");
    Step();
    // The running lambda is stored in the probe it destroys, so that memory has to last until the
    // call returns, although alive() is already false.
    p->onUpdate = [](Probe* self) {
        Engine::DestroyImmediate(self->sceneObject());
        // The object is dead but its memory lives until the frame ends.
        EXPECT_FALSE(self->alive());
    };
    Step();
    EXPECT_EQ(engine().objectCount(), 0u);
}

TEST_F(LifecycleTest, KeptObjectsSurviveSceneUnload) {
    SceneObject* keep = SceneObject::Create("keep");
    SceneObject* child = SceneObject::Create("child");
    child->transform()->SetParent(keep->transform());
    SceneObject::Create("drop");
    // Given the child, this keeps "keep" and everything under it. If it marked only the child, the
    // root would go with the scene and the path "keep/child" would find nothing.
    Engine::KeepAcrossLoads(child); // applies to the root
    engine().UnloadScene();
    EXPECT_NE(SceneObject::Find("keep"), nullptr);
    EXPECT_NE(SceneObject::Find("keep/child"), nullptr);
    EXPECT_EQ(SceneObject::Find("drop"), nullptr);
}

TEST_F(LifecycleTest, RepeatingCallsAndCancel) {
    SceneObject* o = SceneObject::Create("inv");
    auto* p = o->AddComponent<Probe>("inv");
    int calls = 0;
    // The first number is the delay to the first call, the second the gap between calls. Calls
    // come at 1.0 s and 2.0 s of stepped time; after the cancel, the step to 3.0 s adds none.
    p->InvokeRepeating([&] { ++calls; }, 1.0f, 1.0f);
    Step(0.5f);
    EXPECT_EQ(calls, 0);
    Step(0.5f);
    EXPECT_EQ(calls, 1);
    Step(1.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(p->IsInvoking());
    p->CancelInvoke();
    Step(1.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(p->IsInvoking());
}

TEST(EngineReset, HooksRunAtEveryEngineEnd) {
    // Static, so the hook can reach it without a capture and still find it after the block that
    // registered the hook has ended.
    static int resets = 0;
    int before = resets;
    {
        Engine e;
        Engine::AddResetHook([] { ++resets; });
    }
    EXPECT_EQ(resets, before + 1);
    {
        // This engine registers nothing, yet the count rises again: a hook outlives the engine
        // under which it was added.
        Engine e;
    }
    EXPECT_EQ(resets, before + 2);
}

} // namespace
