#pragma once
// The download worker as a manager of the frame ("ThreadManager"): its thread is made when the
// manager is created, starts before the manager's first frame and stops (flag, transfer abort,
// join) when the manager is destroyed. Reports reach the completion callback and then the facade,
// on the downloader's thread.
#include <functional>
#include <memory>
#include <string>

#include "app/Manager.h"
#include "app/NotiData.h"
#include "content/DownloadWorker.h"
#include "content/ThreadEvent.h"

namespace Brimwork {

class ThreadManager : public Manager {
public:
    using Callback = std::function<void(NotiData)>;

    std::string typeName() const override { return "ThreadManager"; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Stores `func` as the completion callback and queues `ev`.
    void AddEvent(ThreadEvent ev, Callback func);
    // The completion callback with `data`, then the facade message `data.evName` with `data.evParam`
    // (a failed download's message carries no body). Any thread.
    void OnSyncEvent(const NotiData& data);

    std::string currDownFile() const;
    // Null before the manager was created and after it was destroyed.
    DownloadWorker* worker() const { return worker_.get(); }

private:
    std::unique_ptr<DownloadWorker> worker_;
};

} // namespace Brimwork
