/*
 * Records how downloads ended, by local path: finished ones in a list, failed ones in a map with
 * their error text. OnThreadCompleted sorts incoming events into Add or Fail, and the queries read
 * under the same mutex. Forget clears a path from both, since a new outcome doesn't remove an
 * earlier one of the other kind.
 */
#include "content/DownloadList.h"

#include <algorithm>

#include "content/DownloadFailure.h"

namespace Brimwork {

void DownloadList::Add(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.push_back(path);
}

void DownloadList::Fail(const std::string& path, const std::string& error) {
    std::lock_guard lock(mutex_);
    failures_[path] = error;
}

bool DownloadList::Contains(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return std::find(files_.begin(), files_.end(), path) != files_.end();
}

std::optional<std::string> DownloadList::Failure(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = failures_.find(path);
    if (it == failures_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool DownloadList::Ended(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Both are checked under one lock; calling Contains and Failure instead would let a change
    // slip in between.
    return failures_.count(path) != 0 || std::find(files_.begin(), files_.end(), path) != files_.end();
}

void DownloadList::Forget(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
    failures_.erase(path);
}

std::vector<std::string> DownloadList::Files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

void DownloadList::OnThreadCompleted(const std::string& evName, const std::any& evParam) {
    if (evName != "UpdateDownload" || !evParam.has_value()) {
        return;
    }
    // The pointer form yields null on another type instead of throwing, so parameters of other
    // types are ignored.
    if (const auto* path = std::any_cast<std::string>(&evParam)) {
        Add(*path);
    } else if (const auto* failure = std::any_cast<DownloadFailure>(&evParam)) {
        Fail(failure->file, failure->error);
    }
}

} // namespace Brimwork
