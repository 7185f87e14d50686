// The download worker as the frame's "ThreadManager": thread life cycle with the manager, reports
// to the completion callback and then to the facade's views, a failed download's empty body.
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppFacade.h"
#include "app/IMessage.h"
#include "app/ManagerName.h"
#include "app/NotiConst.h"
#include "app/ThreadManager.h"
#include "app/View.h"
#include "content/DownloadFailure.h"
#include "support/TestSupport.h"

using Brimwork::ThreadManager;
using engine::SceneObject;

namespace {

// Receives messages on the downloader's thread, so it keeps them under a lock.
class LockedView : public View {
public:
    void OnMessage(IMessage& m) override {
        std::lock_guard lock(mutex);
        seen.push_back({m.Name(), m.Body()});
    }
    std::vector<std::pair<std::string, std::any>> Seen() {
        std::lock_guard lock(mutex);
        return seen;
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, std::any>> seen;
};

class ThreadManagerTest : public vtest::EngineTest {};

TEST_F(ThreadManagerTest, ThreadedLifeCycleAndReportsThroughTheFacade) {
    SceneObject::Create(ManagerName::Game);
    AppFacade::Instance().AddManager<ThreadManager>(ManagerName::Thread);
    auto* manager = AppFacade::Instance().GetManager<ThreadManager>(ManagerName::Thread);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->worker(), nullptr);
    EXPECT_FALSE(manager->worker()->running()); // made with the manager, started before its first frame
    Step();
    EXPECT_TRUE(manager->worker()->running());

    auto* view = SceneObject::Create("view")->AddComponent<LockedView>();
    view->RegisterMessage(view, {NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS});

    // Nothing listens on port 1: the download fails at once.
    std::mutex mutex;
    std::vector<std::string> callback;
    const std::string file = temp().file("x.bin");
    manager->AddEvent(
        {NotiConst::UPDATE_DOWNLOAD, {std::any(std::string("http://127.0.0.1:1/x")), std::any(file)}},
        [&](NotiData data) {
            std::lock_guard lock(mutex);
            callback.push_back(data.evName);
            if (data.evName == NotiConst::UPDATE_DOWNLOAD) {
                EXPECT_NE(std::any_cast<Brimwork::DownloadFailure>(&data.evParam), nullptr);
            }
        });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view->Seen().empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto seen = view->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "UpdateDownload");
    EXPECT_FALSE(seen[0].second.has_value()); // a failure clears the download line and carries nothing
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(callback, std::vector<std::string>{"UpdateDownload"});
    }
    EXPECT_EQ(manager->currDownFile(), file);

    // A report made by hand takes the same way: callback, then the views.
    manager->OnSyncEvent(NotiData(NotiConst::UPDATE_PROGRESS, std::string("1.00 MB / 2.00 MB (3.00 kb/s)")));
    ASSERT_EQ(view->Seen().size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(view->Seen()[1].second), "1.00 MB / 2.00 MB (3.00 kb/s)");
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(callback, (std::vector<std::string>{"UpdateDownload", "UpdateProgress"}));
    }

    engine::Engine::DestroyImmediate(manager);
    EXPECT_EQ(AppFacade::Instance().GetManager<ThreadManager>(ManagerName::Thread), nullptr);
}

} // namespace
