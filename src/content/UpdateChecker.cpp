#include "content/UpdateChecker.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

#include "content/AppConst.h"
#include "content/AtomicFile.h"
#include "content/DataFolder.h"
#include "content/FileDigest.h"
#include "content/SafePath.h"
#include "content/ScriptIndexLoader.h"
#include "content/SqliteService.h"
#include "content/StartupStop.h"
#include "content/TextManager.h"
#include "content/VersionFile.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/MathsFormat.h"
#include "engine/web/WebRequest.h"

namespace Brimwork {

namespace fs = std::filesystem;
using engine::Log;
using engine::web::WebRequest;

namespace {

constexpr const char* kVersionFolder = "1.60/";

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    const size_t first = s.find_first_not_of(ws);
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(ws);
    return s.substr(first, last - first + 1);
}

std::string TrueFalse(bool b) {
    return b ? "True" : "False";
}

// A text without the placeholder comes back unchanged, so a translation that lacks {0} is still
// shown.
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// The error_code overload makes a failed lookup count as "does not exist" instead of throwing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// The hash id of a version folder address ".../1.60/<id>/".
std::string HashIdOf(const std::string& resUrl) {
    if (resUrl.size() < 2 || resUrl.back() != '/') {
        return {};
    }
    // The search starts before the final slash. For "x/abc/" (6 characters) it finds the slash at
    // 1, and 6 - 1 - 2 = 3 characters give "abc".
    const size_t slash = resUrl.rfind('/', resUrl.size() - 2);
    return slash == std::string::npos ? std::string() : resUrl.substr(slash + 1, resUrl.size() - slash - 2);
}

} // namespace

UpdateChecker::UpdateChecker(StartupHost host)
    : host_(std::move(host)), self_(std::make_shared<UpdateChecker*>(this)) {}

// Clearing the shared pointer turns callbacks still held by a dialog into no-ops. The tasks use
// this object's members, so they are stopped while those members still exist.
UpdateChecker::~UpdateChecker() {
    *self_ = nullptr;
    checkTask_.Stop();
    downloadTask_.Stop();
}

// Wraps an action for a dialog that may outlive this object. The closure holds a weak reference to
// the self pointer and does nothing once the checker is gone.
std::function<void()> UpdateChecker::Guarded(std::function<void(UpdateChecker&)> action) {
    std::weak_ptr<UpdateChecker*> weak = self_;
    return [weak, action = std::move(action)] {
        if (auto self = weak.lock(); self && *self) {
            action(**self);
        }
    };
}

// Reads up to three dot-separated numbers: "1.60.3" gives {1, 60, 3}. A part that is absent, not a
// whole number or too large for int stays 0, so "1.x" gives {1, 0, 0}; a fourth part is ignored.
std::array<int, 3> UpdateChecker::GetVersion(const std::string& version) {
    std::array<int, 3> out{0, 0, 0};
    size_t start = 0;
    for (int part = 0; part < 3 && start <= version.size(); ++part) {
        size_t end = version.find('.', start);
        if (end == std::string::npos) {
            end = version.size();
        }
        std::string text = Trim(version.substr(start, end - start));
        // from_chars does not accept a leading plus sign, so it is removed first.
        if (!text.empty() && text.front() == '+') {
            text.erase(0, 1);
        }
        int value = 0;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(first, last, value);
        // The parse must reach the end of the part; otherwise "12a" would count as 12.
        if (!text.empty() && ec == std::errc() && ptr == last) {
            out[part] = value;
        }
        if (end == version.size()) {
            break;
        }
        start = end + 1;
    }
    return out;
}

// Compares as numbers from the left, so {1, 9, 0} is lower than {1, 60, 0}, which a text
// comparison would get wrong.
bool UpdateChecker::IsLower(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    if (a[0] != b[0]) {
        return a[0] < b[0];
    }
    if (a[1] != b[1]) {
        return a[1] < b[1];
    }
    return a[2] < b[2];
}

// Splits at the last dot: "1.60.3" gives "1.60" here and "3" in GetFixVersion. Without a dot both
// return the whole text.
std::string UpdateChecker::GetMainVersion(const std::string& version) {
    const size_t dot = version.rfind('.');
    return dot == std::string::npos ? version : version.substr(0, dot);
}

std::string UpdateChecker::GetFixVersion(const std::string& version) {
    const size_t dot = version.rfind('.');
    return dot == std::string::npos ? version : version.substr(dot + 1);
}

std::string UpdateChecker::Stamp(const std::tm& t) {
    char buffer[32];
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_min, t.tm_mday,
                  hour12, t.tm_min, t.tm_sec);
    return buffer;
}

// Converts bytes to units of 1048576 with two decimals: 1572864 bytes are 1.5. Anything below
// 0.01, zero included, is shown as 0.01.
std::string UpdateChecker::SizeText(int64_t totalBytes) {
    double mib = static_cast<double>(totalBytes) / 1048576.0;
    if (!(mib >= 0.01)) {
        mib = 0.01;
    }
    return engine::FormatFixed(mib, 2);
}

// Uses the localTime callback when one is set, else the system clock. Each task takes one stamp at
// its start and puts it on the addresses it requests.
std::string UpdateChecker::NewStamp() const {
    std::tm local{};
    if (localTime) {
        local = localTime();
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local);
    }
    return Stamp(local);
}

void UpdateChecker::OnUpdateResource() {
    if (!host_.owner) {
        Log::Error("UpdateChecker: no behaviour to run on");
        return;
    }
    checkTask_ = host_.owner->StartTask(CheckTask(), "OnUpdateResource");
}

// The error text is not shown to the user; callers log the details themselves.
void UpdateChecker::OnUpdateFailed(const std::string&) {
    host_.Send("UpdateMessage", TextManager::GetText("更新失败"));
}

void UpdateChecker::OnConfirmDownload(std::vector<Ostrel::ResTable> files, int64_t totalSize,
                                      std::string indexBytes, std::string resUrl) {
    auto job = std::make_shared<DownloadJob>();
    // Sized before the files are moved away, since the moved-from vector no longer has a
    // dependable size. The hash id below is likewise taken before resUrl is moved.
    job->done.assign(files.size(), false);
    job->files = std::move(files);
    job->totalSize = totalSize;
    job->indexBytes = std::move(indexBytes);
    job->hashId = HashIdOf(resUrl);
    job->resUrl = std::move(resUrl);
    StartDownload(std::move(job));
}

// Both the first confirmation and a retry come through here. The flag is tested here but set
// inside DownloadTask, whose guard also clears it.
void UpdateChecker::StartDownload(std::shared_ptr<DownloadJob> job) {
    if (downloading_) {
        Log::Warning("a download is running already");
        return;
    }
    if (!host_.owner) {
        Log::Error("UpdateChecker: no behaviour to run on");
        return;
    }
    downloadTask_ = host_.owner->StartTask(DownloadTask(std::move(job)), "OnConfirmDownload");
}

bool UpdateChecker::CompareIndex(const std::string& indexPath, const std::string& dataPath,
                                 ScriptFileMap& scripts, const MessageSink& send,
                                 std::vector<Ostrel::ResTable>& changed, int64_t& totalSize,
                                 std::string& error) {
    // Exceptions from opening or reading the index become an error text. After a false result
    // `changed` and `totalSize` may hold part of the rows, so they count only when the result is
    // true.
    try {
        Ostrel::SqliteService db("index", AppConst::IndexKey(), indexPath,
                                 Ostrel::SqliteService::OpenMode::ReadOnly);
        Ostrel::ResTableQuery rows = db.GetResTables();
        CompareRows(rows, dataPath, scripts, send, changed, totalSize);
        db.Close();
        return true;
    } catch (const std::exception& e) {
        error = std::string("the server's index cannot be read: ") + e.what();
        return false;
    }
}

void UpdateChecker::CompareRows(Ostrel::ResTableQuery& rows, const std::string& dataPath,
                                ScriptFileMap& scripts, const MessageSink& send,
                                std::vector<Ostrel::ResTable>& changed, int64_t& totalSize) {
    changed.clear();
    totalSize = 0;
    scripts.Clear();
    const int64_t rowCount = rows.Count();
    const std::string total = "/" + std::to_string(rowCount);
    const std::string comparing = TextManager::GetText("正在比对文件:");
    int64_t counter = 0;
    std::error_code ec;
    std::string madeFolder;
    // The rows in table order, each with the local file to hash (empty: refused, always changed).
    struct Entry {
        Ostrel::ResTable row;
        std::string localPath;
        bool unchanged = false;
    };
    std::vector<Entry> entries;
    Ostrel::ResTable row;
    while (rows.Next(row)) {
        if (row.Name.empty()) {
            ++counter;
            continue;
        }
        scripts.AddIfScript(row);
        // A relative path without ".." segments cannot leave the folder it is joined to, so the
        // plain join is the normalised path's equal here.
        const std::string unpackUrl = Trim(row.UnpackUrl);
        const std::string why = SafePath::Check(unpackUrl);
        std::string localPath;
        if (why.empty()) {
            localPath = dataPath + unpackUrl;
            const size_t slash = localPath.rfind('/');
            if (localPath.compare(0, slash, madeFolder) != 0 || madeFolder.size() != slash) {
                madeFolder = localPath.substr(0, slash);
                fs::create_directories(madeFolder, ec);
            }
        } else {
            Log::Error("refused UnpackUrl \"" + row.UnpackUrl + "\": " + why);
        }
        ++counter;
        if (send) {
            send("UpdateMessage", comparing + std::to_string(counter) + total);
        }
        entries.push_back({row, std::move(localPath)});
    }

    // The digests on every core; the frame waits for all of them, and the list keeps table order.
    std::atomic<size_t> next{0};
    auto hashSome = [&entries, &next] {
        std::vector<uint8_t> buffer(1 << 17); // reused for every file this thread hashes
        for (size_t k = next++; k < entries.size(); k = next++) {
            Entry& e = entries[k];
            e.unchanged = !e.localPath.empty() &&
                          FileDigest::Md5File(e.localPath, buffer).value_or("") == Trim(e.row.Md5);
        }
    };
    const size_t helpers =
        std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, entries.size() / 8);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(hashSome);
        } catch (const std::system_error&) {
            break; // fewer helpers: the rest is hashed here
        }
    }
    hashSome();
    for (std::thread& t : threads) {
        t.join();
    }

    for (Entry& e : entries) {
        if (e.unchanged) {
            continue;
        }
        // A refused row stays in the list: its download fails, so the update cannot complete
        // without it.
        totalSize += e.row.Size;
        changed.push_back(std::move(e.row));
    }
}

// Kept out of the tasks' bodies: the compiler's coroutine frames mishandle temporaries in
// conditions.
bool UpdateChecker::ReadVersionReply(const WebRequest& request, std::string& text, std::string& error) {
    // `text` is assigned only on success, and `error` is set on each false return.
    if (!request.ok()) {
        error = request.error();
        return false;
    }
    const VersionFile reply = VersionFile::Parse(request.text());
    const std::string hashId = reply.HashId().value_or("");
    if (!SafePath::IsValidHashId(hashId)) {
        // The id becomes a path segment of every later address: a reply that cannot name a folder
        // is no answer.
        error = "the version reply names no valid content version";
        return false;
    }
    text = request.text();
    return true;
}

std::string UpdateChecker::VerifyAndCommit(const std::string& temp, const std::string& localPath,
                                           const std::string& url, const std::string& md5Text) {
    std::optional<std::string> failed = downloads->Failure(localPath);
    if (failed) {
        return *failed;
    }
    const std::optional<std::string> md5 = FileDigest::Md5File(temp);
    const std::string expected = Trim(md5Text);
    if (!md5 || *md5 != expected) {
        return "digest of " + url + " is " + md5.value_or("unreadable") + ", expected " + expected;
    }
    std::string error;
    if (!AtomicFile::Replace(temp, localPath, &error)) {
        return error.empty() ? "cannot replace " + localPath : error;
    }
    return {};
}

// Problems are logged and not passed on: the downloaded files are already in place, and while the
// old version stays recorded a later start can compare again.
void UpdateChecker::RecordVersion(const WebRequest& request, const DownloadJob& job) {
    std::string text;
    std::string error;
    if (!ReadVersionReply(request, text, error)) {
        Log::Warning("checkError:" + error);
        return;
    }
    const std::string hashId = VersionFile::Parse(text).HashId().value_or("");
    if (hashId != job.hashId) {
        // Another content version went live meanwhile: the files fetched belong to the old one.
        Log::Warning("the content version changed during the download (" + hashId + " instead of " +
                     job.hashId + "); the next start compares again");
        return;
    }
    const std::string dataPath = DataFolder::DataPath();
    // The index goes first and a failure skips "check". Were "check" written first, a failed index
    // write would leave the new version recorded beside an old index.
    if (!AtomicFile::Write(dataPath + "index", job.indexBytes, &error) ||
        !AtomicFile::Write(dataPath + "check", text, &error)) {
        Log::Error("cannot record the new version: " + error);
    }
}

engine::Task UpdateChecker::CheckTask() {
    const std::string stamp = NewStamp();
    const std::string base = AppConst::AndroidABUrl();
    std::string versionFolder = base + kVersionFolder;
    host_.Send("UpdateMessage", TextManager::GetText("正在检查更新"));

    const std::string dataPath = DataFolder::DataPath();
    const std::string localCheck = dataPath + "check";
    // Without a local "check" the content here is of no known version: nothing is written now, so
    // the comparison runs and the download task records the server's version once it succeeded.
    const bool isExist = Exists(localCheck);
    const std::string appVersion = engine::Application::version();
    std::string newVersion = appVersion;
    const std::string checkUrl = base + "check?v=" + stamp;
    auto request = WebRequest::Get(checkUrl, requestTimeoutMs);
    engine::WaitFor wait1(request);
    co_await wait1;

    std::string requestError;
    std::string replyText;
    const bool requestOk = ReadVersionReply(*request, replyText, requestError);
    const VersionFile reply = VersionFile::Parse(replyText);
    Log::Warning("fastCheckUrl:" + checkUrl + " " + TrueFalse(isExist) + " " + TrueFalse(requestOk) + " " +
                 TrueFalse(request->isDone()));

    const VersionFile local = VersionFile::Load(localCheck).value_or(VersionFile());
    const std::optional<std::string> localHash = local.HashId();
    const std::string localVersion = local.VersionOr(appVersion);

    bool isResOk = false;
    bool forceUpdate = false;
    std::optional<std::string> serverHash;
    if (!requestOk) {
        Log::Warning("checkError:" + requestError);
        isResOk = true;
    } else {
        const std::optional<std::string> line2 = reply.Line(1);
        if (!line2 || line2->find('.') == std::string::npos) {
            newVersion = localVersion;
            serverHash = localHash;
        } else {
            newVersion = *line2;
            serverHash = reply.HashId();
        }
        forceUpdate = reply.ForceUpdate();
        Log::Info("newVersion:" + newVersion);
        Log::Info("oldVersion:" + localVersion);
        const std::array<int, 3> online = GetVersion(newVersion);
        const std::array<int, 3> localVer = GetVersion(localVersion);
        Log::Info("--- onLineVer[0] = " + std::to_string(online[0]) + ", localVer[0]" +
                  std::to_string(localVer[0]));
        Log::Info("--- onLineVer[1] = " + std::to_string(online[1]) + ", localVer[1]" +
                  std::to_string(localVer[1]));
        Log::Info("--- onLineVer[2] = " + std::to_string(online[2]) + ", localVer[2]" +
                  std::to_string(localVer[2]));
        if (IsLower(online, localVer)) {
            isResOk = true;
        }
        if (!isResOk && localHash == serverHash) {
            Log::Info("isResOk");
            isResOk = true;
        }
    }

    if (forceUpdate) {
        host_.Send("UpdateMessage", TextManager::GetText("检查完成"));
        const std::string text = ReplaceFirst(
            TextManager::GetText("检测到新版本 {0} ，请去应用商店下载最新版本"), "{0}", newVersion);
        StartupStop::Final("a newer application version is required", "the update server offers " + newVersion);
        if (host_.dialogs) {
            host_.dialogs->ShowDownloadConfirm(
                text, [] {}, host_.Quit());
        }
        co_return;
    }

    const std::string hashId = serverHash.value_or("");
    versionFolder = base + kVersionFolder + hashId + "/";
    const std::string indexUrl = versionFolder + "index?v=" + stamp;
    Log::Warning("Update URL---->>>" + indexUrl);
    const bool isExistIndex = Exists(dataPath) && Exists(dataPath + "index");
    Log::Warning("isExist " + TrueFalse(isExist) + " isResOK " + TrueFalse(isResOk) + " isExistIndex " +
                 TrueFalse(isExistIndex));

    if (isExist && isResOk && isExistIndex) {
        host_.Send("UpdateMessage", TextManager::GetText("无需更新"));
        if (ScriptIndexLoader::InitLuaDecode(host_.Scripts(), host_.send) && onResourceInited) {
            onResourceInited();
        }
        co_return;
    }

    host_.Send("UpdateMessage", TextManager::GetText("正在下载索引"));
    auto indexRequest = WebRequest::GetBytes(indexUrl, requestTimeoutMs);
    engine::WaitFor wait2(indexRequest);
    co_await wait2;

    // From here on a failure leaves the local content in charge.
    auto startWithLocalContent = [this](const std::string& error) {
        Log::Error(TextManager::GetText("更新错误: ") + error);
        if (ScriptIndexLoader::InitLuaDecode(host_.Scripts(), host_.send)) {
            OnUpdateFailed("");
            if (onResourceInited) {
                onResourceInited();
            }
        }
    };
    if (!indexRequest->ok()) {
        startWithLocalContent(indexRequest->error());
        co_return;
    }

    // The comparison, within this frame.
    const std::string indexBytes = indexRequest->bytes();
    const std::string tempPath = DataFolder::TempDataPath();
    const std::string tempIndex = tempPath + "index";
    std::error_code ec;
    fs::create_directories(tempPath, ec);
    std::string error;
    if (!AtomicFile::Write(tempIndex, indexBytes, &error)) {
        startWithLocalContent(error);
        co_return;
    }
    host_.Send("UpdateMessage", TextManager::GetText("正在比对文件"));

    std::vector<Ostrel::ResTable> changed;
    int64_t totalSize = 0;
    std::string compareError;
    if (!CompareIndex(tempIndex, dataPath, host_.Scripts(), host_.send, changed, totalSize, compareError)) {
        startWithLocalContent(compareError);
        co_return;
    }

    const std::string text =
        ReplaceFirst(TextManager::GetText("更新包大小为 {0}M ，是否更新？"), "{0}", SizeText(totalSize));
    if (host_.dialogs) {
        auto confirm = Guarded([changed = std::move(changed), totalSize, indexBytes,
                                versionFolder](UpdateChecker& self) mutable {
            self.OnConfirmDownload(std::move(changed), totalSize, std::move(indexBytes), versionFolder);
        });
        host_.dialogs->ShowDownloadConfirm(text, std::move(confirm), host_.Quit());
    }
}

void UpdateChecker::OnDownloadFailed(std::shared_ptr<DownloadJob> job, const std::string& error) {
    Log::Error("update download failed: " + error);
    StartupStop::Failed("the update download failed", error);
    OnUpdateFailed("");
    if (!host_.dialogs) {
        return;
    }
    auto retry = Guarded([job](UpdateChecker& self) { self.StartDownload(job); });
    host_.dialogs->ShowUnpackageConfirm(TextManager::GetText("更新失败"), IStartupDialogs::Buttons::Two,
                                        std::move(retry), host_.Quit());
}

engine::Task UpdateChecker::DownloadTask(std::shared_ptr<DownloadJob> job) {
    // Cleared however the task ends, unless a retry started meanwhile took it over.
    struct Running {
        bool& flag;
        int& generation;
        int mine;
        Running(bool& f, int& g) : flag(f), generation(g), mine(++g) { flag = true; }
        ~Running() {
            if (generation == mine) {
                flag = false;
            }
        }
    } running(downloading_, downloadGeneration_);

    const std::string stamp = NewStamp();
    const std::string dataPath = DataFolder::DataPath();
    const std::string tempPath = DataFolder::TempDataPath();
    const std::string base = AppConst::AndroidABUrl();
    const std::string downloading = TextManager::GetText("下载更新文件:");
    std::error_code ec;
    fs::create_directories(tempPath, ec);

    int64_t before = 0;
    for (size_t k = 0; k < job->files.size(); ++k) {
        const Ostrel::ResTable& row = job->files[k];
        const int64_t earlier = before;
        before += row.Size;
        if (job->done[k]) {
            continue;
        }
        const std::string unpackUrl = Trim(row.UnpackUrl);
        std::string localPath;
        std::string why;
        if (!SafePath::Resolve(dataPath, unpackUrl, localPath, &why)) {
            downloading_ = false; // a retry may start from the dialog
            OnDownloadFailed(job, "refused UnpackUrl \"" + row.UnpackUrl + "\": " + why);
            co_return;
        }
        fs::create_directories(fs::path(localPath).parent_path(), ec);
        const std::string url = job->resUrl + unpackUrl + "?v=" + stamp;
        Log::Info("下载更新文件:" + url + ": localFile=" + localPath);
        const double percent =
            job->totalSize > 0 ? static_cast<double>(earlier) * 100.0 / static_cast<double>(job->totalSize)
                               : 0.0;
        host_.Send("UpdateMessage", downloading + engine::FormatFixed(percent, 2) + "%");

        // The bytes land beside the data folder's other temporary files and are checked before they
        // replace anything; the worker's reports (and so "UpdateDownload") name the local path.
        const std::string temp = tempPath + "download-" + std::to_string(k);
        fs::remove(temp, ec);
        downloads->Forget(localPath);
        if (beginDownload) {
            beginDownload(url, localPath, temp);
        } else {
            downloads->Fail(localPath, "no download worker");
        }
        // Awaiters are named locals: g++ 12 destroys a temporary awaiter that owns a closure twice
        // when the await sits in a loop.
        engine::WaitUntilEndOfFrame ended([list = downloads, localPath] { return list->Ended(localPath); });
        co_await ended;

        const std::string failure = VerifyAndCommit(temp, localPath, url, row.Md5);
        if (!failure.empty()) {
            fs::remove(temp, ec);
            downloading_ = false; // a retry may start from the dialog
            OnDownloadFailed(job, failure);
            co_return;
        }
        job->done[k] = true;
    }

    auto request = WebRequest::Get(base + "check?v=" + stamp, requestTimeoutMs);
    engine::WaitFor wait3(request);
    co_await wait3;
    RecordVersion(*request, *job);
    co_await engine::EndOfFrame();
    host_.Send("UpdateMessage", TextManager::GetText("更新完成"));
    if (onResourceInited) {
        onResourceInited();
    }
}

} // namespace Brimwork
