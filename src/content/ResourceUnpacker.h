#pragma once
// Copies the content the application package carries ("check", "index" and every indexed file)
// into the data folder when the data folder lacks it or holds another content version, then hands
// over to the update check. Runs as frame-stepped tasks on the host's behaviour, on the main thread.
//
// Commit order: "index" first, then the files, and "check" and "pack" last, once every file was
// copied without error. The version files and "index" are written to a temporary name and renamed
// into place; the indexed files are copied straight to their names, since nothing vouches for them
// before "pack" is written. So a kill at any point leaves no "pack" that vouches for files that are
// not there, and the next start unpacks again.
//
// A failure to clear or make the data folder, or to copy "index", gets the same dialogs as a failed
// file copy (by the kind of error); its retry starts the unpack again from the clearing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "content/ResTableQuery.h"
#include "content/StartupHost.h"
#include "engine/core/Task.h"

namespace Ostrel {
class SqliteService;
}

namespace Brimwork {

class ResourceUnpacker {
public:
    // How a failed write is shown: a full disk ends the start-up, the other two offer a retry.
    enum class WriteErrorKind { DiskFull, Storage, Other };

    explicit ResourceUnpacker(StartupHost host);
    ~ResourceUnpacker();
    ResourceUnpacker(const ResourceUnpacker&) = delete;
    ResourceUnpacker& operator=(const ResourceUnpacker&) = delete;

    // Starts the update check; called when no unpacking is needed and after a finished unpack.
    std::function<void()> onUpdateCheck;
    // Seconds of real time, for the rule that the copy yields a frame after 0.5 s (tests replace it).
    std::function<double()> realClock;

    // The start-up decision: unpack, or go straight to the update check.
    void CheckExtractResource();
    // Clears the data folder, copies "index" and starts the file copy.
    void OnExtractResource();
    // Copies every indexed file over the open index query, from the first row. When a copy is
    // running already, the new one starts once it has ended.
    void StartUnpackage();

    // Whether a file exists in the package content folder (an in-package address on Android).
    static bool IsExistInAppContentPath(const std::string& filePath);
    // Deletes `path` with everything in it; refuses anything but the absolute data folder.
    static bool RemoveDataFolder(const std::string& path);
    static WriteErrorKind Classify(const std::error_code& code);
    // i × 100 / total with two decimals ("#0.00").
    static std::string PercentText(int64_t i, int64_t total);

    bool copyRunning() const { return copyRunning_; }
    bool hasError() const { return hasError_; }
    // Whether one of its tasks is running.
    bool busy() const { return extractTask_.running() || unpackTask_.running(); }

private:
    engine::Task ExtractTask();
    engine::Task UnpackTask();
    std::optional<std::string> ReadPackageCheckFirstLine() const;
    bool WriteVersionFiles(std::string* error);
    void OnWriteError(WriteErrorKind kind, const std::string& error, std::function<void()> retry);
    void StartExtractTask();
    // Opens the data folder's index (a copy of `source`) for the copy; false (logged, start-up
    // stopped) when it cannot.
    bool OpenIndex(const std::string& path, const std::string& source);
    void CloseIndex();
    double Now() const;

    StartupHost host_;
    std::unique_ptr<Ostrel::SqliteService> db_;
    std::optional<Ostrel::ResTableQuery> query_;
    // The package's "check", read when the unpack started and written last.
    std::optional<std::string> packageCheck_;
    bool copyRunning_ = false;
    bool hasError_ = false;
    bool retryPending_ = false;
    int copyGeneration_ = 0;
    engine::TaskHandle extractTask_;
    engine::TaskHandle unpackTask_;
    // Dialog callbacks hold a weak reference, so a confirm after this object is gone does nothing.
    std::shared_ptr<ResourceUnpacker*> self_;
};

} // namespace Brimwork
