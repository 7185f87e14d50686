#pragma once
// The local paths whose download has finished, and those whose download failed. Appended to on the
// downloader's callback thread, read by the download task on the main thread; every access holds
// the list's own lock.
#include <any>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Brimwork {

class DownloadList {
public:
    void Add(const std::string& path);
    void Fail(const std::string& path, const std::string& error);
    // IsDownOK.
    bool Contains(const std::string& path) const;
    // Why the download of `path` failed; absent when it did not (yet).
    std::optional<std::string> Failure(const std::string& path) const;
    // Whether the download of `path` ended, one way or the other.
    bool Ended(const std::string& path) const;
    // Forgets `path` before it is downloaded again.
    void Forget(const std::string& path);
    std::vector<std::string> Files() const;

    // The worker's completion report: "UpdateDownload" with a path records it, with a
    // DownloadFailure records the failure; other names and a report without parameter change nothing.
    void OnThreadCompleted(const std::string& evName, const std::any& evParam);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> files_;
    std::unordered_map<std::string, std::string> failures_;
};

} // namespace Brimwork
