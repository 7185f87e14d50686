#include "engine/web/PackageRequest.h"

#include <chrono>

namespace engine::web {

std::shared_ptr<PackageRequest> PackageRequest::Make(std::string address) {
    return std::make_shared<PackageRequest>(Key{}, std::move(address));
}

void PackageRequest::Finish(bool ok, std::string bytes, std::string error) {
    if (ok) {
        bytes_ = std::move(bytes);
    } else {
        error_ = error.empty() ? std::string("read failed") : std::move(error);
    }
    {
        std::lock_guard lock(waitMutex_);
        MarkDone();
    }
    waitCv_.notify_all();
}

bool PackageRequest::Wait(long timeoutMs) const {
    std::unique_lock lock(waitMutex_);
    if (timeoutMs < 0) {
        waitCv_.wait(lock, [this] { return isDone(); });
        return true;
    }
    return waitCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return isDone(); });
}

} // namespace engine::web
