// The panel manager: the stack through every kind of show and close, the loading, reconnect and
// message panels, the template cache of five, the close button's fade, and shows that fail.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppFacade.h"
#include "app/ManagerName.h"
#include "engine/core/Engine.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "script/PanelManager.h"
#include "script/ScriptAssets.h"
#include "support/TestSupport.h"

using Brimwork::PanelManager;
using Brimwork::ShowType;
using engine::SceneObject;

namespace {

// The engine makes the panel scripts from templates, so they hold no pointer to the fixture; this
// file-wide pointer leads them to the running fixture's notes. It is set in SetUp and must be
// cleared before that vector goes away.
std::vector<std::string>* g_notes = nullptr;
void Note(const std::string& s) {
    if (g_notes) {
        g_notes->push_back(s);
    }
}

// A panel's script component: records its notifications, and answers the table of its script when
// the name after the script's last "/" matches. A notification listed in `raises` throws.
class FakePanelScript : public engine::Behaviour, public Brimwork::PanelScript {
public:
    std::string script;
    // Static because a test cannot reach an instance before the engine makes it. All panels share
    // it, so a test that sets it must empty it before the next show that should succeed.
    static inline std::string raises;
    void Visit(engine::FieldVisitor& v) { v.Field("script", script); }
    void Awake() override { Note(sceneObject()->name() + " Awake"); }
    Table PanelTable(const std::string& want) override {
        // "UI/A" has its last slash at index 2, so substr(3) gives "A". Without a slash rfind
        // returns npos, npos + 1 wraps to 0 and the whole string is compared.
        const std::string last = script.substr(script.rfind('/') + 1);
        // The table is the script path in a shared string; Recorder casts it back to that same
        // type, so the two must change together. A name that does not match gives null, which the
        // notes show as "nil".
        return last == want ? std::make_shared<std::string>(script) : nullptr;
    }
    void PanelNotify(const std::string& function) override {
        Note(sceneObject()->name() + " " + function);
        if (function == raises) {
            throw std::runtime_error(function + " failed");
        }
    }
};

// Templates by bundle and asset name; counts the loads.
class FakeAssets : public Brimwork::ScriptAssets {
public:
    std::map<std::string, std::shared_ptr<engine::Object>> assets; // bundle + "|" + asset
    std::vector<std::string> loads;
    std::shared_ptr<engine::Object> LoadAsset(const std::string& ab, const std::string& asset,
                                              const engine::AssetTypeFilter& type) override {
        // Recorded before the lookup, so requests that find nothing count as loads too.
        loads.push_back(ab + "|" + asset);
        auto it = assets.find(ab + "|" + asset);
        return it != assets.end() && type.accepts(*it->second) ? it->second : nullptr;
    }
    // Registers a template under the key the manager asks for: "Shop" becomes "prefabs-shop|Shop",
    // the bundle in lower case and the asset name as given. A second call for the same name
    // replaces the earlier template.
    void AddPanel(const std::string& name, const std::string& script = "") {
        std::string lower;
        for (char c : name) {
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // An empty script gives a panel without a script component. The path goes into the JSON
        // unescaped, so it must hold no quote or backslash.
        const std::string components =
            script.empty() ? "[]"
                           : R"([{"type": "FakePanelScript", "fields": {"script": ")" + script + R"("}}])";
        assets["prefabs-" + lower + "|" + name] = engine::ObjectTemplate::Parse(
            R"({"name": ")" + name + R"(", "components": )" + components + "}", name);
    }
    int LoadCount(const std::string& name) const {
        int n = 0;
        for (auto& l : loads) {
            n += l.substr(l.find('|') + 1) == name ? 1 : 0;
        }
        return n;
    }
};

class PanelManagerTest : public vtest::EngineTest {
protected:
    // StackTable calls this again for every case, so it has to reset what the case before left
    // behind: the notification that raises, the notes, and the assets with their list of loads.
    void SetUp() override {
        EngineTest::SetUp();
        engine::ComponentTypes::Register<FakePanelScript>("FakePanelScript");
        FakePanelScript::raises.clear();
        notes.clear();
        assets = std::make_shared<FakeAssets>();
        g_notes = &notes;
        for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
            assets->AddPanel(name, std::string("UI/") + name);
        }
        assets->AddPanel("Plain");
        panelsRoot = MakeParent("Panels", "Panels");
        loadingRoot = MakeParent("LoadingRoot", "Loading");
        reconnRoot = MakeParent("ReconnRoot", "Reconn");
        messageRoot = MakeParent("Message", "Untagged");
        SceneObject::Create("GameManager");
        AppFacade::Instance().AddManager<PanelManager>(ManagerName::Panel);
        pm = AppFacade::Instance().GetManager<PanelManager>(ManagerName::Panel);
        pm->SetAssets(assets);
    }
    void TearDown() override {
        // Cleared first, so that whatever the scripts report while the base class takes the scene
        // down no longer reaches the notes.
        g_notes = nullptr;
        EngineTest::TearDown();
    }
    static SceneObject* MakeParent(const std::string& name, const std::string& tag) {
        SceneObject* o = SceneObject::CreateWith<engine::RectTransform>(name);
        o->setTag(tag);
        static_cast<engine::RectTransform*>(o->transform())->setSizeDelta({800.0f, 600.0f});
        return o;
    }

public:
    // Notes the name as passed to ShowPanel, then the script path or "nil". The cast is unchecked
    // and relies on the table having been made by FakePanelScript.
    PanelManager::Callback Recorder() {
        return [this](const std::string& name, const Brimwork::PanelScript::Table& table) {
            Note("cb " + name + " " + (table ? *std::static_pointer_cast<std::string>(table) : "nil"));
        };
    }
    void Show(ShowType type, const std::string& name) { pm->ShowPanel(type, name, Recorder()); }
    // The stack bottom first; a hidden panel is marked with "*", a destroyed one is "~".
    std::string StackText() const {
        std::string s;
        // Panels gives null for an entry whose object is gone, so "A* B ~" means A hidden, B
        // visible and a destroyed panel on top.
        for (SceneObject* p : pm->Panels()) {
            s += s.empty() ? "" : " ";
            s += p ? p->name() + (p->activeSelf() ? "" : "*") : "~";
        }
        return s;
    }
    std::string Notes() const {
        std::string s;
        for (auto& n : notes) {
            s += (s.empty() ? "" : ", ") + n;
        }
        return s;
    }
    // Counts instead of finding one, since a panel shown twice has two wrappers of the same name.
    // Listed objects that are already destroyed are left out.
    static int Alive(const std::string& name) {
        int n = 0;
        for (SceneObject* o : engine::Engine::Get().AllObjects()) {
            n += o->alive() && o->name() == name ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> notes;
    std::shared_ptr<FakeAssets> assets = std::make_shared<FakeAssets>();
    SceneObject* panelsRoot = nullptr;
    SceneObject* loadingRoot = nullptr;
    SceneObject* reconnRoot = nullptr;
    SceneObject* messageRoot = nullptr;
    PanelManager* pm = nullptr;
};

using Op = std::function<void(PanelManagerTest&)>;
// Captures by value, since the step runs after this function has returned. The name is kept as a
// pointer, so it must be a string that lives on, such as a literal.
Op Shows(ShowType type, const char* name) {
    return [=](PanelManagerTest& t) { t.Show(type, name); };
}
Op Closes() {
    return [](PanelManagerTest& t) { t.pm->Close(); };
}
Op Clear() {
    return [](PanelManagerTest& t) { t.notes.clear(); };
}

} // namespace

// Runs each case's steps on a fresh scene. The notes are compared before a frame runs, so they
// hold what the calls did at once; the stack, the current panel and the wrappers are compared
// after one frame, when destroyed objects are gone.
TEST_F(PanelManagerTest, StackTable) {
    struct Case {
        const char* name;
        std::vector<Op> steps;
        const char* stack;
        const char* current; // "" for none
        const char* notes;   // after the last Clear
        int wrapsAlive;      // "AWrap" + "BWrap" + "CWrap" left after the frame
    };
    // Two worked cases: replacing B with C above A leaves AWrap and CWrap, so two wrappers, and B
    // gets no notification. In the close-all-except case the stack A B A shrinks to the last A,
    // yet two wrappers stay alive, because the lower A leaves the stack without being notified or
    // destroyed.
    const Case cases[] = {
        {"append shows and enters",
         {Shows(ShowType::Append, "A")},
         "A",
         "A",
         "A(Clone) Awake, cb A UI/A, A OnPanelEnter",
         1},
        {"append over append",
         {Shows(ShowType::Append, "A"), Clear(), Shows(ShowType::Append, "B")},
         "A B",
         "B",
         "B(Clone) Awake, cb B UI/B, B OnPanelEnter",
         2},
        {"close after append resumes the one below, never hidden",
         {Shows(ShowType::Append, "A"), Shows(ShowType::Append, "B"), Clear(), Closes()},
         "A",
         "A",
         "B OnPanelClose, A OnPanelResume",
         1},
        {"close of the last panel clears the current one",
         {Shows(ShowType::Append, "A"), Clear(), Closes()},
         "",
         "",
         "A OnPanelClose",
         0},
        {"close on an empty stack does nothing", {Clear(), Closes()}, "", "", "", 0},
        {"replace drops the current panel unnotified",
         {Shows(ShowType::Append, "A"), Shows(ShowType::Append, "B"), Clear(), Shows(ShowType::Replace, "C")},
         "A C",
         "C",
         "C(Clone) Awake, cb C UI/C, C OnPanelEnter",
         2},
        {"replace all: warning, push, then the callback",
         {Shows(ShowType::Append, "A"), Shows(ShowType::Append, "B"), Clear(),
          Shows(ShowType::ReplaceAll, "C")},
         "C",
         "C",
         "C(Clone) Awake, cb C UI/C, C OnPanelEnter",
         1},
        {"open hides and notifies every stacked panel after entering",
         {Shows(ShowType::Append, "A"), Shows(ShowType::Append, "B"), Clear(), Shows(ShowType::Open, "C")},
         "A* B* C",
         "C",
         "C(Clone) Awake, cb C UI/C, C OnPanelEnter, A OnPanelHide, B OnPanelHide",
         3},
        {"close after open resumes only the top one",
         {Shows(ShowType::Append, "A"), Shows(ShowType::Append, "B"), Shows(ShowType::Open, "C"), Clear(),
          Closes()},
         "A* B",
         "B",
         "C OnPanelClose, B OnPanelResume",
         2},
        {"close of a given panel below the top",
         {Shows(ShowType::Append, "A"), Shows(ShowType::Append, "B"), Clear(),
          [](PanelManagerTest& t) { t.pm->Close(t.pm->GetPanel("A")); }},
         "B",
         "B",
         "A OnPanelClose, B OnPanelResume",
         1},
        {"close all keeps the current handle until the panel is gone",
         {Shows(ShowType::Append, "A"), Shows(ShowType::Append, "B"), Clear(),
          [](PanelManagerTest& t) { t.pm->CloseAll(); }},
         "",
         "",
         "A OnPanelClose, B OnPanelClose",
         0},
        {"close all except keeps the last of that name on the stack",
         {Shows(ShowType::Append, "A"), Shows(ShowType::Append, "B"), Shows(ShowType::Append, "A"), Clear(),
          [](PanelManagerTest& t) { t.pm->CloseAllExcept("A"); }},
         "A",
         "A",
         "B OnPanelClose",
         2},
        {"close all except a name nobody has",
         {Shows(ShowType::Append, "A"), Shows(ShowType::Append, "B"), Clear(),
          [](PanelManagerTest& t) { t.pm->CloseAllExcept("Z"); }},
         "",
         "",
         "A OnPanelClose, B OnPanelClose",
         0},
        {"an unknown kind makes no panel but calls back with the name",
         {Clear(), [](PanelManagerTest& t) { t.Show(static_cast<ShowType>(9), "ui/A"); }},
         "",
         "",
         "cb ui/A nil",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already called SetUp once and will call TearDown once at the end, so going
        // down and then up keeps the two paired while each case gets its own scene.
        TearDown();
        SetUp();
        vtest::LogCapture log;
        for (const Op& s : c.steps) {
            s(*this);
        }
        EXPECT_EQ(Notes(), c.notes);
        // Handles to destroyed panels turn null with this frame; without it the close-all cases
        // would still report a current panel.
        Step();
        EXPECT_EQ(StackText(), c.stack);
        EXPECT_EQ(pm->CurrentPanel() ? pm->CurrentPanel()->name() : "", c.current);
        EXPECT_EQ(Alive("AWrap") + Alive("BWrap") + Alive("CWrap"), c.wrapsAlive);
        EXPECT_FALSE(pm->IsShowing());
        // rfind with start 0 can match at the beginning alone, so this is a prefix test. The case
        // names choose the checks: renaming a "replace all" or "close all" case would silently
        // drop its log check.
        if (std::string(c.name).rfind("replace all", 0) == 0) {
            EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "ReplaceAll:C"));
        }
        if (std::string(c.name).rfind("close all", 0) == 0) {
            EXPECT_TRUE(log.containsAt(
                engine::LogLevel::Warning,
                std::string(c.name).find("except") != std::string::npos ? "CloseAllExcept" : "CloseAll"));
        }
    }
}

TEST_F(PanelManagerTest, WrapperLayoutPerKind) {
    Show(ShowType::Append, "A");
    Show(ShowType::Replace, "B"); // replaces A
    Show(ShowType::Loading, "C");
    Show(ShowType::Reconn, "D");
    Show(ShowType::Message, "E");
    Step();
    struct Case {
        const char* panel;
        SceneObject* root;
        bool background;
    };
    const Case cases[] = {{"B", panelsRoot, false},
                          {"C", loadingRoot, false},
                          {"D", reconnRoot, false},
                          {"E", messageRoot, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        SceneObject* wrap = SceneObject::Find(std::string(c.panel) + "Wrap");
        ASSERT_NE(wrap, nullptr);
        EXPECT_EQ(wrap->parentObject(), c.root);
        EXPECT_EQ(wrap->GetComponent<engine::Image>() != nullptr, c.background);
        ASSERT_EQ(wrap->childCount(), 1); // the panel alone: no close button
        EXPECT_EQ(wrap->child(0)->name(), c.panel);
        auto* rt = static_cast<engine::RectTransform*>(wrap->transform());
        // Anchors from (0,0) to (1,1) stretch the wrapper over its parent, so its rect must equal
        // the 800 by 600 set in MakeParent.
        EXPECT_EQ(rt->anchorMin(), engine::Vec2(0, 0));
        EXPECT_EQ(rt->anchorMax(), engine::Vec2(1, 1));
        EXPECT_EQ(rt->rect().width, 800.0f);
        EXPECT_EQ(rt->rect().height, 600.0f);
    }
    EXPECT_EQ(StackText(), "B");
    EXPECT_EQ(pm->LoadingPanel()->name(), "C");
    EXPECT_EQ(pm->ReconnPanel()->name(), "D");
    EXPECT_EQ(pm->Parent(), panelsRoot->transform());
    EXPECT_EQ(pm->LoadingParent(), loadingRoot->transform());

    // An appended panel: a clear blocking background, and a hidden close button behind the panel.
    Show(ShowType::Append, "F");
    SceneObject* wrap = SceneObject::Find("FWrap");
    ASSERT_EQ(wrap->childCount(), 2);
    auto* image = wrap->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // Alpha 0 makes the image invisible, but as a raycast target it still stops clicks from
    // reaching what lies below. SetNoBlock takes the panel, not the wrapper, and lifts that block
    // on the wrapper's image.
    EXPECT_EQ(image->color().a, 0.0f);
    EXPECT_TRUE(image->raycastTarget);
    SceneObject* button = wrap->child(0);
    EXPECT_EQ(button->name(), "CloseButton");
    EXPECT_FALSE(button->activeSelf());
    EXPECT_NE(button->GetComponent<engine::Button>(), nullptr);
    EXPECT_EQ(wrap->child(1)->name(), "F");
    pm->SetNoBlock(pm->GetPanel("F"));
    EXPECT_FALSE(image->raycastTarget);
}

// Loading and Reconn each keep one record beside the stack, so the stack text stays empty here. A
// second loading panel overwrites the record and leaves the first wrapper in the scene, out of
// reach of CloseLoading.
TEST_F(PanelManagerTest, LoadingAndReconnectPanels) {
    Show(ShowType::Loading, "A");
    Show(ShowType::Loading, "B"); // replaces the record, closes nothing
    Show(ShowType::Reconn, "C");
    Step();
    EXPECT_EQ(pm->LoadingPanel()->name(), "B");
    EXPECT_EQ(Alive("AWrap"), 1);
    EXPECT_EQ(StackText(), "");
    notes.clear();
    pm->CloseLoading();
    pm->CloseReconn();
    pm->CloseLoading(); // nothing left: nothing happens
    pm->CloseReconn();
    Step();
    EXPECT_EQ(Notes(), ""); // closing these notifies nothing
    EXPECT_EQ(pm->LoadingPanel(), nullptr);
    EXPECT_EQ(pm->ReconnPanel(), nullptr);
    EXPECT_EQ(Alive("BWrap") + Alive("CWrap"), 0);
    EXPECT_EQ(Alive("AWrap"), 1); // the older loading panel was never closed
}

// The folder stays in the name given to the callback but is cut off for the bundle, the asset, the
// wrapper and the table lookup: "ui/Shop" loads "prefabs-shop|Shop" and matches the script
// "ui/battle/Shop" by its last part.
TEST_F(PanelManagerTest, NameWithFolderAndPanelWithoutScript) {
    assets->AddPanel("Shop", "ui/battle/Shop");
    Show(ShowType::Append, "ui/Shop");
    Show(ShowType::Append, "Plain");
    EXPECT_EQ(Notes(), "Shop(Clone) Awake, cb ui/Shop ui/battle/Shop, Shop OnPanelEnter, cb Plain nil");
    EXPECT_EQ(assets->loads[0], "prefabs-shop|Shop");
    EXPECT_EQ(SceneObject::Find("ShopWrap")->child(1)->name(), "Shop");
}

// Message shows are used because they leave the panel stack alone. The order list runs from least
// to most recently used: A to F gives B C D E F, showing A again gives C D E F A, and a cache hit
// on F moves it to the end, C D E A F.
TEST_F(PanelManagerTest, CacheKeepsTheFiveMostRecent) {
    vtest::LogCapture log;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        Show(ShowType::Message, name);
    }
    EXPECT_EQ(pm->PrefabOrders(), (std::vector<std::string>{"B", "C", "D", "E", "F"}));
    EXPECT_FALSE(pm->IsCached("A"));
    Show(ShowType::Message, "A");
    EXPECT_EQ(assets->LoadCount("A"), 2);
    EXPECT_FALSE(log.contains("Load A from Cache!"));
    EXPECT_FALSE(pm->IsCached("B")); // A's return pushed out the least recently used
    Show(ShowType::Message, "F");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "Load F from Cache!"));
    EXPECT_EQ(assets->LoadCount("F"), 1);
    EXPECT_EQ(pm->PrefabOrders(), (std::vector<std::string>{"C", "D", "E", "A", "F"}));

    // Clearing forgets the order only: the next show loads again and replaces the template.
    pm->ClearCaches();
    EXPECT_TRUE(pm->IsCached("F"));
    Show(ShowType::Message, "F");
    // F is still stored, yet it is loaded a second time: the manager decides by the order list,
    // not by the presence of the template.
    EXPECT_EQ(assets->LoadCount("F"), 2);
    EXPECT_EQ(pm->PrefabOrders(), (std::vector<std::string>{"F"}));
}

// The callback runs while the outer show is still in progress. A show requested there is not
// queued: no B is made and its callback is not called, so the caller has to ask again later.
TEST_F(PanelManagerTest, ShowDuringShowIsDropped) {
    bool innerCalled = false;
    pm->ShowPanel(ShowType::Append, "A", [&](const std::string&, const Brimwork::PanelScript::Table&) {
        pm->ShowPanel(ShowType::Append, "B",
                      [&](const std::string&, const Brimwork::PanelScript::Table&) { innerCalled = true; });
    });
    EXPECT_FALSE(innerCalled);
    EXPECT_EQ(StackText(), "A");
    EXPECT_EQ(Alive("B"), 0);
    Show(ShowType::Append, "B"); // served once the first show is over
    EXPECT_EQ(StackText(), "A B");
}

// Each failure is followed by a show that must succeed. This proves that the showing state is
// released when ShowPanel exits by an exception; if it stayed set, later shows would be dropped as
// in ShowDuringShowIsDropped.
TEST_F(PanelManagerTest, FailedShowsDoNotBlockLaterOnes) {
    // A template the bundle lacks: the error reaches the caller, the callback is not called and the
    // name is not cached.
    bool called = false;
    EXPECT_THROW(
        pm->ShowPanel(ShowType::Append, "Missing",
                      [&](const std::string&, const Brimwork::PanelScript::Table&) { called = true; }),
        std::runtime_error);
    EXPECT_FALSE(called);
    EXPECT_FALSE(pm->IsShowing());
    EXPECT_FALSE(pm->IsCached("Missing"));
    EXPECT_TRUE(pm->PrefabOrders().empty());
    assets->AddPanel("Missing", "UI/Missing"); // the bundle arrives later
    Show(ShowType::Append, "Missing");
    EXPECT_EQ(StackText(), "Missing");

    // A script that raises while the panel enters: the panel stays shown, later shows still work.
    FakePanelScript::raises = "OnPanelEnter";
    EXPECT_THROW(Show(ShowType::Append, "A"), std::runtime_error);
    FakePanelScript::raises.clear();
    EXPECT_FALSE(pm->IsShowing());
    Show(ShowType::Append, "B");
    // The show of A that raised left no entry on the stack, so B sits directly above Missing.
    EXPECT_EQ(StackText(), "Missing B");

    // No parent of that kind in the scene (any more).
    engine::Engine::DestroyImmediate(reconnRoot);
    EXPECT_THROW(Show(ShowType::Reconn, "C"), std::runtime_error);
    Step();
    // The failed show leaves no wrapper behind, and the same panel can then be appended under
    // another parent.
    EXPECT_EQ(Alive("CWrap"), 0);
    Show(ShowType::Append, "C");
    EXPECT_EQ(StackText(), "Missing B C");
}

// A press starts a fade of the panel's CanvasGroup, and the close comes when the fade ends, after
// more than 5 and at most 20 frames. The panel to close belongs to the button and is not looked up
// as the current one, so B goes although C is on top by then.
TEST_F(PanelManagerTest, CloseButtonFadesAndClosesItsOwnPanel) {
    Show(ShowType::Append, "A");
    Show(ShowType::Append, "B");
    SceneObject* closeB = SceneObject::Find("BWrap")->child(0);
    closeB->SetActive(true);
    auto* button = closeB->GetComponent<engine::Button>();
    notes.clear();
    button->Press();
    button->Press(); // a second click during the fade changes nothing
    Steps(5);
    auto* group = pm->GetPanel("B")->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    EXPECT_EQ(StackText(), "A B"); // not closed before the fade is over
    // A panel pushed during the fade is not the one that goes.
    Show(ShowType::Append, "C");
    notes.clear();
    Steps(15);
    EXPECT_EQ(StackText(), "A C");
    EXPECT_EQ(Notes(), "B OnPanelClose, C OnPanelResume");
    EXPECT_EQ(Alive("BWrap"), 0);
    // Waits well past the fade, so that a second close caused by the second press would show up in
    // the notes.
    Steps(30);
    EXPECT_EQ(Notes(), "B OnPanelClose, C OnPanelResume"); // once
}

TEST_F(PanelManagerTest, CloseButtonFadeOfAPanelClosedMeanwhile) {
    Show(ShowType::Append, "A");
    Show(ShowType::Append, "B");
    SceneObject* closeB = SceneObject::Find("BWrap")->child(0);
    closeB->SetActive(true);
    closeB->GetComponent<engine::Button>()->Press();
    Steps(3);
    pm->Close(); // B goes without waiting for its fade
    notes.clear();
    // Longer than the 20 frames within which the undisturbed fade ended in the test above, so a
    // fade still running would act in this time. If it closed the current panel instead, A would
    // leave the stack.
    Steps(30);
    EXPECT_EQ(Notes(), ""); // the fade does not close anything a second time
    EXPECT_EQ(StackText(), "A");
}

// The manager does not keep the panels alive: destroying a wrapper elsewhere turns the current
// panel null and leaves a null entry on the stack. A becomes current again through a close, not by
// itself.
TEST_F(PanelManagerTest, CurrentPanelIsWeak) {
    Show(ShowType::Append, "A");
    Show(ShowType::Append, "B");
    engine::Engine::Destroy(SceneObject::Find("BWrap")); // by other means
    Step();
    EXPECT_EQ(pm->CurrentPanel(), nullptr);
    EXPECT_EQ(StackText(), "A ~"); // stays on the stack until a close drops it
    EXPECT_EQ(pm->GetPanel("B"), nullptr);
    // Replace has no current panel to drop; the destroyed entry stays below.
    Show(ShowType::Replace, "C");
    EXPECT_EQ(StackText(), "A ~ C");
    // This one closes C, which leaves the destroyed entry on top; that entry is not skipped, so
    // reaching A takes a second Close.
    pm->Close();
    pm->Close(); // the destroyed entry is dropped and A resumes
    EXPECT_EQ(StackText(), "A");
    EXPECT_EQ(pm->CurrentPanel()->name(), "A");
}
