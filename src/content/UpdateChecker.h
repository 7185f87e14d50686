#pragma once
// The update check, the comparison of the server's index with the data folder, and the download of
// the changed files once the user agreed. Frame-stepped tasks on the host's behaviour, main thread;
// the transfers themselves run on the download worker, reached through `beginDownload`, whose
// completions land in `downloads`.
//
// Downloads are verified: each file arrives under a temporary name, its MD5 must equal its row's,
// and only then is it renamed into place. The files come first, then "index", then "check", so a
// "check" never names a content version whose files are not all there.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/DownloadList.h"
#include "content/ResTable.h"
#include "content/ResTableQuery.h"
#include "content/StartupHost.h"
#include "engine/core/Task.h"

namespace engine::web {
class WebRequest;
}

namespace Brimwork {

class UpdateChecker {
public:
    explicit UpdateChecker(StartupHost host);
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // The end of the pipeline (GameManager.OnResourceInited).
    std::function<void()> onResourceInited;
    // Queues the download of `url` for the local path `file` on the worker (GameManager.BeginDownload);
    // the bytes go to `staging` and are checked there before they replace `file`.
    std::function<void(const std::string& url, const std::string& file, const std::string& staging)>
        beginDownload;
    // Where finished and failed downloads are recorded (GameManager.downloadFiles).
    std::shared_ptr<DownloadList> downloads = std::make_shared<DownloadList>();
    // The local time the stamps are made of (tests fix it).
    std::function<std::tm()> localTime;
    // Limit of each version and index request.
    long requestTimeoutMs = 30000;

    // Starts the check-and-compare task.
    void OnUpdateResource();
    // Starts the download task for the changed rows.
    void OnConfirmDownload(std::vector<Ostrel::ResTable> files, int64_t totalSize, std::string indexBytes,
                           std::string resUrl);
    // "UpdateMessage" with "更新失败".
    void OnUpdateFailed(const std::string& file);

    // [major, minor, patch]; parts that are no integer, and missing parts, are 0.
    static std::array<int, 3> GetVersion(const std::string& version);
    // Whether `a` is lower than `b`, major first.
    static bool IsLower(const std::array<int, 3>& a, const std::array<int, 3>& b);
    // The text before / after the last ".".
    static std::string GetMainVersion(const std::string& version);
    static std::string GetFixVersion(const std::string& version);
    // "yyyymmddhhmmss" with "mm" the minute: year, minute, day, 12-hour hour, minute, second.
    static std::string Stamp(const std::tm& local);
    // Compares the index at `indexPath` with the files under `dataPath` by MD5, refilling `scripts`
    // and reporting "正在比对文件:" counter "/" rows through `send`. The rows whose file is missing or
    // differs (and rows whose UnpackUrl is refused) land in `changed`, their sizes in `totalSize`.
    // False, with the reason, when the index cannot be read.
    static bool CompareIndex(const std::string& indexPath, const std::string& dataPath,
                             ScriptFileMap& scripts, const MessageSink& send,
                             std::vector<Ostrel::ResTable>& changed, int64_t& totalSize, std::string& error);
    // The same over an open index query.
    static void CompareRows(Ostrel::ResTableQuery& rows, const std::string& dataPath, ScriptFileMap& scripts,
                            const MessageSink& send, std::vector<Ostrel::ResTable>& changed,
                            int64_t& totalSize);
    // MiB with two decimals, at least 0.01.
    static std::string SizeText(int64_t totalBytes);

    bool downloading() const { return downloading_; }
    // Whether one of its tasks is running.
    bool busy() const { return checkTask_.running() || downloadTask_.running(); }

private:
    struct DownloadJob {
        std::vector<Ostrel::ResTable> files;
        std::vector<bool> done;
        int64_t totalSize = 0;
        std::string indexBytes;
        std::string resUrl;
        std::string hashId;
    };

    engine::Task CheckTask();
    static bool ReadVersionReply(const engine::web::WebRequest& request, std::string& text,
                                 std::string& error);
    // Why the downloaded `temp` cannot become `localPath` (empty once it has).
    std::string VerifyAndCommit(const std::string& temp, const std::string& localPath, const std::string& url,
                                const std::string& md5);
    // Writes "index", then "check", when the second version reply names the downloaded version.
    static void RecordVersion(const engine::web::WebRequest& request, const DownloadJob& job);
    engine::Task DownloadTask(std::shared_ptr<DownloadJob> job);
    void StartDownload(std::shared_ptr<DownloadJob> job);
    void OnDownloadFailed(std::shared_ptr<DownloadJob> job, const std::string& error);
    std::string NewStamp() const;
    std::function<void()> Guarded(std::function<void(UpdateChecker&)> action);

    StartupHost host_;
    bool downloading_ = false;
    int downloadGeneration_ = 0;
    engine::TaskHandle checkTask_;
    engine::TaskHandle downloadTask_;
    std::shared_ptr<UpdateChecker*> self_;
};

} // namespace Brimwork
