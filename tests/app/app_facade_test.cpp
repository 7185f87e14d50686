// The message facade: messages, command and view dispatch, view registration by stable handle,
// errors reaching the caller, managers by name, and the reset between engines.
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/AppFacade.h"
#include "app/Base.h"
#include "app/Controller.h"
#include "app/ControllerCommand.h"
#include "app/Manager.h"
#include "app/ManagerName.h"
#include "app/Message.h"
#include "app/NotiConst.h"
#include "app/NotiData.h"
#include "app/View.h"
#include "engine/core/Engine.h"
#include "support/TestSupport.h"

using engine::SceneObject;

namespace {

// Points at the running fixture's log. Commands and views are created by the code under test and
// have no link to the fixture, so they reach the log through this pointer. While it is null, notes
// are dropped.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& s) {
    if (g_log) {
        g_log->push_back(s);
    }
}

class RecordingCommand : public ControllerCommand {
public:
    // Counts constructions across the whole process, so SetUp has to zero it for each test.
    static inline int made = 0;
    RecordingCommand() { ++made; }
    void Execute(IMessage& m) override { Note("cmd " + m.Name() + " " + Message::BodyText(m.Body())); }
};

class ThrowingCommand : public ControllerCommand {
public:
    void Execute(IMessage&) override { throw std::runtime_error("command failed"); }
};

class RecordingView : public View {
public:
    std::string id = "v";
    std::function<void(IMessage&)> onMessage;
    // The note is written before the callback runs, so a callback that throws or destroys views
    // still leaves its trace in the log.
    void OnMessage(IMessage& m) override {
        Note(id + " " + m.Name());
        if (onMessage) {
            onMessage(m);
        }
    }
};

// A view with no scene object behind it, whose lifetime depends only on its shared_ptr.
class PlainView : public IView {
public:
    void OnMessage(IMessage& m) override { Note("plain " + m.Name()); }
};

class FacadeTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log = &log;
        RecordingCommand::made = 0;
    }
    void TearDown() override {
        // The engine goes first, while the log can still take notes. The pointer is cleared
        // afterwards, before the fixture and its log are destroyed.
        EngineTest::TearDown();
        g_log = nullptr;
    }

public:
    // The view is registered through its own RegisterMessage, as both caller and subject. Its
    // scene object owns it, so a test ends it by destroying that object.
    RecordingView* MakeView(const std::string& id, const std::vector<std::string>& names) {
        auto* v = SceneObject::Create("view " + id)->AddComponent<RecordingView>();
        v->id = id;
        v->RegisterMessage(v, names);
        return v;
    }
    // Fetched anew on each call, because replacing the engine also replaces the facade's state.
    Facade& facade() { return AppFacade::Instance(); }
    std::vector<std::string> log;
    using V = std::vector<std::string>;
};

// Pins the exact text. A missing type prints as null, while an empty string prints as nothing
// after the colon; a bool body prints as True with a capital.
TEST(MessageText, ToStringTable) {
    struct Case {
        Message message;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Message("StartUp"), "Notification Name: StartUp\nBody:null\nType:null"},
        {Message("UpdateMessage", std::string("50%")),
         "Notification Name: UpdateMessage\nBody:50%\nType:null"},
        {Message("M", 7, std::string("t")), "Notification Name: M\nBody:7\nType:t"},
        {Message("M", 0.5), "Notification Name: M\nBody:0.5\nType:null"},
        {Message("M", true, std::string()), "Notification Name: M\nBody:True\nType:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message.ToString(), c.text);
    }
    NotiData data(NotiConst::UPDATE_DOWNLOAD, std::string("/data/a.bin"));
    EXPECT_EQ(data.evName, "UpdateDownload");
}

// The view registers for Cmd as well, yet hears it only after the command is removed. A name that
// nobody handles is ignored without an error.
TEST_F(FacadeTest, CommandTakesItsNameAwayFromViews) {
    facade().RegisterCommand<RecordingCommand>("Cmd");
    MakeView("v", {"Cmd", "Other"});
    facade().SendMessageCommand("Cmd", std::string("x"));
    facade().SendMessageCommand("Cmd");
    facade().SendMessageCommand("Other", 3);
    facade().SendMessageCommand("Nobody");
    EXPECT_EQ(log, (V{"cmd Cmd x", "cmd Cmd null", "v Other"}));
    EXPECT_EQ(RecordingCommand::made, 2); // a new command object for every message

    facade().RemoveMultiCommand({"Cmd"});
    EXPECT_FALSE(facade().HasCommand("Cmd"));
    facade().SendMessageCommand("Cmd");
    EXPECT_EQ(log.back(), "v Cmd");
}

// The facade brings its own start-up command, which is replaced here by the recording one. The
// second StartUp adds nothing to the log because the first removed the command, but only under
// that name: Again stays registered.
TEST_F(FacadeTest, StartUpRunsOnceAndRemovesItsCommand) {
    EXPECT_TRUE(facade().HasCommand(NotiConst::START_UP));
    // A later registration under the same name replaces the first.
    facade().RegisterMultiCommand(CommandType::Of<RecordingCommand>(), {NotiConst::START_UP, "Again"});
    AppFacade::Instance().StartUp();
    EXPECT_FALSE(facade().HasCommand(NotiConst::START_UP));
    EXPECT_TRUE(facade().HasCommand("Again"));
    AppFacade::Instance().StartUp();
    EXPECT_EQ(log, (V{"cmd StartUp null"}));
}

// Each row starts from a new view holding A, B, A and compares the names left after its action.
TEST_F(FacadeTest, ViewRegistrationTable) {
    struct Case {
        const char* name;
        std::function<void(FacadeTest&, RecordingView*)> act;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"a new registration keeps repeats", [](FacadeTest&, RecordingView*) {}, {"A", "B", "A"}},
        {"registering again appends only new names",
         [](FacadeTest&, RecordingView* v) {
             // B and A are already known, so only C is appended. The second C finds the first and
             // is skipped, giving A, B, A, C.
             v->RegisterMessage(v, {"B", "C", "A", "C"});
         },
         {"A", "B", "A", "C"}},
        {"removing takes the first occurrence of each name",
         [](FacadeTest&, RecordingView* v) {
             // Only the first A goes, which leaves B, A. Z was never registered and is passed
             // over.
             v->RemoveMessage(v, {"A", "Z"});
         },
         {"B", "A"}},
        {"an empty list does nothing",
         [](FacadeTest&, RecordingView* v) {
             v->RegisterMessage(v, {});
             v->RemoveMessage(v, {});
         },
         {"A", "B", "A"}},
        {"a view with every name removed stays registered",
         [](FacadeTest&, RecordingView* v) {
             v->RemoveMessage(v, {"A", "B", "A"});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView* v = MakeView("v", {"A", "B", "A"});
        c.act(*this, v);
        EXPECT_EQ(Controller::Instance().ViewCommands(v), c.names);
        EXPECT_TRUE(Controller::Instance().HasView(v));
        // Without this, views from earlier rows would stay registered while later rows run.
        engine::Engine::DestroyImmediate(v->sceneObject());
    }
}

// The order belongs to the view, not to the name. a takes X after c did, but it registered first
// overall, so X reaches a before c.
TEST_F(FacadeTest, ViewsRunInFirstRegistrationOrderAndOnce) {
    RecordingView* a = MakeView("a", {"M"});
    MakeView("b", {"M"});
    MakeView("c", {"X"});
    a->RegisterMessage(a, {"X"}); // re-registering keeps a's place
    MakeView("c2", {"M", "M"});   // a repeated name still calls the view once
    facade().SendMessageCommand("M");
    facade().SendMessageCommand("X");
    EXPECT_EQ(log, (V{"a M", "b M", "c2 M", "a X", "c X"}));
}

// Covers a view destroyed before a message and one destroyed by another view during it. In the
// second case c was alive when the sending began and still must not be called.
TEST_F(FacadeTest, DestroyedViewsAreNeverCalled) {
    RecordingView* a = MakeView("a", {"M"});
    RecordingView* b = MakeView("b", {"M"});
    RecordingView* c = MakeView("c", {"M"});
    engine::Engine::DestroyImmediate(a->sceneObject());
    EXPECT_FALSE(Controller::Instance().HasView(a));
    // A view that destroys a later one during the same message.
    b->onMessage = [c](IMessage&) { engine::Engine::DestroyImmediate(c->sceneObject()); };
    facade().SendMessageCommand("M");
    EXPECT_EQ(log, (V{"b M"}));
    // A new view at a reused address is a new registration with its own names.
    RecordingView* d = MakeView("d", {"N"});
    EXPECT_EQ(Controller::Instance().ViewCommands(d), (V{"N"}));

    auto plain = std::make_shared<PlainView>();
    Controller::Instance().RegisterViewCommand(plain, {"N"});
    facade().SendMessageCommand("N");
    // Registering does not keep a plain view alive. Once the last shared_ptr is gone, the next N
    // reaches only d.
    plain.reset();
    facade().SendMessageCommand("N");
    EXPECT_EQ(log, (V{"b M", "d N", "plain N", "d N"}));

    // A view on the stack has no owner the controller could track, so registering it by raw
    // pointer is refused.
    PlainView unowned;
    EXPECT_THROW(Controller::Instance().RegisterViewCommand(&unowned, {"N"}), std::invalid_argument);
}

TEST_F(FacadeTest, ErrorsTravelToTheCaller) {
    facade().RegisterCommand<ThrowingCommand>("Bad");
    EXPECT_THROW(facade().SendMessageCommand("Bad"), std::runtime_error);
    RecordingView* a = MakeView("a", {"V"});
    MakeView("b", {"V"});
    a->onMessage = [](IMessage&) { throw std::runtime_error("view failed"); };
    EXPECT_THROW(facade().SendMessageCommand("V"), std::runtime_error);
    EXPECT_EQ(log, (V{"a V"})); // the views after it are not called
    // The lock was released: the facade still works.
    a->onMessage = nullptr;
    facade().SendMessageCommand("V");
    // The three entries are the a V from the failed send, then a V and b V from this one.
    EXPECT_EQ(log.size(), 3u);
}

// The handler registers views and sends again while its own message is still being delivered. A
// lock that the same thread could not take twice would hang here. The nested message already
// reaches the view that was just created.
TEST_F(FacadeTest, CommandsAndViewsMaySendAndRegisterThemselves) {
    RecordingView* a = MakeView("a", {"First"});
    a->onMessage = [this, a](IMessage& m) {
        if (m.Name() == "First") {
            a->RegisterMessage(a, {"Second"});
            MakeView("late", {"Second"});
            facade().SendMessageCommand("Second");
        }
    };
    facade().SendMessageCommand("First");
    EXPECT_EQ(log, (V{"a First", "a Second", "late Second"}));
}

class CounterManager : public Manager {
public:
    static inline int awakened = 0;
    void Awake() override { ++awakened; }
};
class OtherManager : public Manager {};

// Holds its manager in a Ref, so the cached value turns empty when the manager is destroyed.
class UsesManagers : public Base {
public:
    CounterManager* counter() { return CachedManager(m_counter, "CounterManager"); }

private:
    engine::Ref<CounterManager> m_counter;
};

TEST_F(FacadeTest, ManagersByName) {
    CounterManager::awakened = 0;
    EXPECT_THROW(facade().AddManager<CounterManager>("CounterManager"), std::logic_error); // no "GameManager"
    SceneObject* host = SceneObject::Create(ManagerName::Game);
    // Adding a new manager returns null, and only a repeated call returns the existing one. To get
    // a manager just added, callers have to ask GetManager.
    EXPECT_EQ(facade().AddManager<CounterManager>("CounterManager"), nullptr);
    EXPECT_EQ(CounterManager::awakened, 1); // created inside the call
    CounterManager* m = facade().GetManager<CounterManager>("CounterManager");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->sceneObject(), host);
    EXPECT_EQ(facade().AddManager<CounterManager>("CounterManager"), m);
    EXPECT_EQ(host->GetComponents<CounterManager>().size(), 1u);

    EXPECT_EQ(facade().GetManager<Manager>(ManagerName::Network), nullptr);
    EXPECT_EQ(facade().GetManager<Manager>(ManagerName::ObjectPool), nullptr);
    // A name that is taken by another type is an error, unlike an unknown name, which gives null.
    EXPECT_THROW(facade().GetManager<OtherManager>("CounterManager"), std::logic_error);

    // The cached getter asks again once its manager was destroyed.
    auto* user = SceneObject::Create("user")->AddComponent<UsesManagers>();
    EXPECT_EQ(user->counter(), m);
    // Removal takes effect in two stages: the name is free at once, but the component stays on its
    // host until the frame ends.
    facade().RemoveManager("CounterManager");
    EXPECT_EQ(facade().GetManager<CounterManager>("CounterManager"), nullptr);
    Step(); // destroyed at the end of the frame
    EXPECT_TRUE(host->GetComponents<CounterManager>().empty());
    EXPECT_EQ(user->counter(), nullptr);
    facade().AddManager<CounterManager>("CounterManager");
    // The first call looks the new manager up and the second can use the cached one; both have to
    // find it.
    EXPECT_NE(user->counter(), nullptr);
    EXPECT_NE(user->counter(), nullptr);

    // A plain object stored under a free name; a taken name is left alone.
    auto plain = std::make_shared<engine::Object>("plain");
    facade().AddManager("Plain", plain);
    facade().AddManager("Plain", std::make_shared<engine::Object>("second"));
    EXPECT_EQ(facade().GetManager<engine::Object>("Plain"), plain.get());
}

// The facade must not hand out a destroyed object, nor remember the failed lookup in between once
// a new object with that name exists.
TEST_F(FacadeTest, GameManagerIsLookedUpAgainAfterItWasDestroyed) {
    SceneObject* first = SceneObject::Create("GameManager");
    EXPECT_EQ(facade().AppGameManager(), first);
    engine::Engine::DestroyImmediate(first);
    EXPECT_EQ(facade().AppGameManager(), nullptr);
    SceneObject* second = SceneObject::Create("GameManager");
    EXPECT_EQ(facade().AppGameManager(), second);
}

TEST_F(FacadeTest, StateResetsWithTheEngine) {
    facade().RegisterCommand<RecordingCommand>("Cmd");
    // StartUp removes its own command, so finding that command again after the engine is replaced
    // shows that the facade was rebuilt.
    AppFacade::Instance().StartUp();
    SceneObject::Create("GameManager");
    facade().AddManager<CounterManager>("CounterManager");
    // This pointer stays alive past the engine change. The empty log at the end therefore means
    // the registration was dropped, not that the view had expired.
    auto plain = std::make_shared<PlainView>();
    Controller::Instance().RegisterViewCommand(plain, {"N"});

    // Destroyed in a separate step, because assigning the new engine directly would construct it
    // while the old one still existed.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine().settings().isPlaying = true;
    EXPECT_FALSE(facade().HasCommand("Cmd"));
    EXPECT_TRUE(facade().HasCommand(NotiConst::START_UP)); // a fresh facade registered it again
    EXPECT_EQ(facade().GetManager<CounterManager>("CounterManager"), nullptr);
    EXPECT_EQ(facade().AppGameManager(), nullptr);
    facade().SendMessageCommand("N");
    EXPECT_TRUE(log.empty());
}

// The download worker's callbacks send from their own thread while the main thread registers.
TEST_F(FacadeTest, ThreadedSendWhileTheMainThreadRegisters) {
    std::atomic<int> received{0};
    AppFacade::Instance(); // made on the main thread before any sender exists
    class CountingView : public IView {
    public:
        explicit CountingView(std::atomic<int>& n) : n_(n) {}
        void OnMessage(IMessage&) override { ++n_; }
        // Raised on the sender's thread, hence atomic.
        std::atomic<int>& n_;
    };
    auto view = std::make_shared<CountingView>(received);
    Controller::Instance().RegisterViewCommand(view, {NotiConst::UPDATE_PROGRESS});
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        for (int i = 0; i < 2000; ++i) {
            AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_PROGRESS, std::string("1%"));
        }
        stop = true;
    });
    // Keeps the added views alive for a while. Past 50 they are released together, so views also
    // expire while the other thread is sending.
    std::vector<std::shared_ptr<CountingView>> extra;
    while (!stop.load()) {
        auto v = std::make_shared<CountingView>(received);
        Controller::Instance().RegisterViewCommand(v, {"Other"});
        Controller::Instance().RemoveViewCommand(v.get(), {"Other"});
        extra.push_back(v);
        if (extra.size() > 50) {
            extra.clear();
        }
    }
    sender.join();
    // The extra views register only for Other, so the count comes from one view alone: 2000 sends,
    // none lost and none delivered twice.
    EXPECT_EQ(received.load(), 2000);
}

// A worker's message looks at each view's object to skip the destroyed ones while the main thread
// destroys them.
TEST_F(FacadeTest, ThreadedSendWhileTheMainThreadDestroysViews) {
    class CountingView : public View {
    public:
        std::atomic<int>* n = nullptr;
        void OnMessage(IMessage&) override { ++*n; }
    };
    std::atomic<int> kept{0};
    std::atomic<int> others{0};
    auto* keep = SceneObject::Create("kept")->AddComponent<CountingView>();
    keep->n = &kept;
    keep->RegisterMessage(keep, {NotiConst::UPDATE_PROGRESS});
    constexpr int kSends = 2000;
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        for (int i = 0; i < kSends; ++i) {
            AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_PROGRESS, std::string("1%"));
        }
        stop = true;
    });
    while (!stop.load()) {
        auto* v = SceneObject::Create("brief")->AddComponent<CountingView>();
        // Set before registering, since the sender may call the view from the moment it is
        // registered and would otherwise follow a null pointer.
        v->n = &others;
        v->RegisterMessage(v, {NotiConst::UPDATE_PROGRESS});
        engine::Engine::DestroyImmediate(v->sceneObject());
        Step(); // frees what was destroyed
    }
    sender.join();
    EXPECT_EQ(kept.load(), kSends);
    // How many messages the brief views caught depends on timing, so no fixed number is expected.
    // Only the comparison around one more send counts, made after the join when nothing else is
    // sending.
    const int heard = others.load();
    facade().SendMessageCommand(NotiConst::UPDATE_PROGRESS, std::string("2%"));
    EXPECT_EQ(others.load(), heard) << "a destroyed view hears nothing";
}

} // namespace
