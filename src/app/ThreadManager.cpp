/*
 * Owns a DownloadWorker and passes events and reports between it, the caller's callback and the
 * facade. While no worker exists, calls do nothing and the file name is empty.
 */
#include "app/ThreadManager.h"

#include "content/DownloadFailure.h"

namespace Brimwork {

void ThreadManager::Awake() {
    // The facade is made on the main thread; the downloader's thread only uses it.
    Facade* facade = &this->facade();
    worker_ = std::make_unique<DownloadWorker>([facade](const std::string& name, const std::any& param) {
        // The pointer form of any_cast gives null for another type instead of throwing, so other
        // bodies fall through to the else branch.
        if (std::any_cast<DownloadFailure>(&param) != nullptr) {
            facade->SendMessageCommand(name);
        } else {
            facade->SendMessageCommand(name, param);
        }
    });
}

void ThreadManager::Start() {
    if (worker_) {
        worker_->Start();
    }
}

void ThreadManager::OnDestroy() {
    if (worker_) {
        worker_->Stop();
        worker_.reset();
    }
}

void ThreadManager::AddEvent(ThreadEvent ev, Callback func) {
    if (!worker_) {
        return;
    }
    DownloadWorker::Report report;
    // An empty callback must stay an empty report: wrapped in the lambda it would look callable
    // and throw when called.
    if (func) {
        report = [func = std::move(func)](const std::string& name, const std::any& param) {
            func(NotiData(name, param));
        };
    }
    worker_->AddEvent(std::move(ev), std::move(report));
}

void ThreadManager::OnSyncEvent(const NotiData& data) {
    if (worker_) {
        worker_->OnSyncEvent(data.evName, data.evParam);
    }
}

std::string ThreadManager::currDownFile() const {
    return worker_ ? worker_->currDownFile() : std::string();
}

} // namespace Brimwork
