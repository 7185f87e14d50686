/*
 * Decides at start-up whether the package's content must be unpacked into the data folder, and
 * does so in two coroutine tasks. ExtractTask clears the folder, keeps the package's "check" bytes
 * in memory, copies the index and opens it; UnpackTask then copies the file of each index row. The
 * version files come last, and only after a copy without errors, so an interrupted unpack is
 * recognised at the next start. Failures go through OnWriteError, whose dialog may start either
 * task again. Every successful path ends in onUpdateCheck.
 */
#include "content/ResourceUnpacker.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "content/AppConst.h"
#include "content/AtomicFile.h"
#include "content/DataFolder.h"
#include "content/SafePath.h"
#include "content/SqliteService.h"
#include "content/StartupStop.h"
#include "content/TextManager.h"
#include "content/VersionFile.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/MathsFormat.h"
#include "engine/web/LocalFile.h"
#include "engine/web/PackageReader.h"

namespace Brimwork {

namespace fs = std::filesystem;
using engine::Log;
using engine::web::PackageReader;

namespace {

constexpr const char* kUnpacking = "正在解包文件(此过程不消耗流量):";
constexpr const char* kUnpacked = "解包完成";
constexpr const char* kDiskFull = "磁盘已满";
constexpr const char* kStorageFailed = "文件存储失败,重新解包？";
constexpr const char* kUnpackFailed = "解包失败,重新解包？";

bool IsAndroid() {
    return engine::Application::platform() == engine::Platform::Android;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// The copy (or, on Android, the write of the bytes read from the package) of one file.
struct CopyResult {
    // Starts out as success; the copy step overwrites it only on failure.
    bool ok = true;
    ResourceUnpacker::WriteErrorKind kind = ResourceUnpacker::WriteErrorKind::Other;
    std::string error;
};

// Copies `from` straight to `to`. The commit order ("check" and "pack" last) keeps a half-copied
// file from being trusted, so a temporary name and a rename per file would buy nothing. The fault
// hook of AtomicFile applies, and a failure leaves no part of the file behind. Plain system calls:
// thousands of small files are copied per frame.
bool CopyFile(const std::string& from, const std::string& to, std::string* error) {
    // Takes the error number as an argument because later calls may change errno. AtomicFile::Fail
    // records it, which is where WriteFailed finds the reason.
    auto fail = [error](int e, std::string text) {
        if (error) {
            *error = std::move(text) + ": " + std::strerror(e);
        }
        return AtomicFile::Fail(std::error_code(e, std::generic_category()));
    };
    // Checked before anything is opened, so an injected failure neither creates nor truncates the
    // target.
    if (AtomicFile::Injected(to)) {
        if (error) {
            *error = "injected write failure: " + to;
        }
        return false;
    }
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return fail(errno, "cannot read " + from);
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        // Saved first: closing the input may overwrite errno.
        const int e = errno;
        ::close(in);
        return fail(e, "cannot create " + to);
    }
    int failure = 0;
    bool useRange = true;
    std::vector<char> buffer;
    for (;;) {
        ssize_t n = -1;
        if (useRange) {
            // With null offsets the call advances both descriptors' own positions. It copies at
            // most 1 GiB at a time, so the loop goes on until it returns 0 at the end of the
            // input.
            n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            // These errors mean that the kernel or this pair of file systems cannot do the direct
            // copy. The read and write loop takes over at the current positions, so nothing
            // already copied is repeated.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                useRange = false;
                continue;
            }
        } else {
            buffer.resize(1 << 16);
            n = ::read(in, buffer.data(), buffer.size());
            // A write may take less than it was given: if 40000 of 65536 bytes go out, the next
            // round writes the remaining 25536 from offset 40000.
            for (ssize_t done = 0; n > 0 && done < n;) {
                const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
                if (w < 0) {
                    if (errno == EINTR) {
                        continue;
                    }
                    // Passes the failed write to the check below, which reads errno; no call may
                    // come in between.
                    n = -1;
                    break;
                }
                done += w;
            }
        }
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            failure = errno;
            break;
        }
    }
    ::close(in);
    // Some file systems report a failed write only at close, so its result counts too. An earlier
    // failure is kept, being the cause.
    if (::close(out) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::unlink(to.c_str());
        return fail(failure, "cannot copy " + from + " to " + to);
    }
    return true;
}

// Call it directly after the failed write: it reads AtomicFile's last error, which the next
// failure replaces.
CopyResult WriteFailed(const std::string& error) {
    return {false, ResourceUnpacker::Classify(AtomicFile::LastError()), error};
}

// Clears the running flag however the copy ends (finished, failed, stopped with its owner), unless a
// newer copy took it over.
struct RunningFlag {
    bool& flag;
    int& generation;
    int mine;
    // Each copy takes the next generation number. If copy 1 starts copy 2 before it ends, copy 1's
    // destructor sees generation 2 instead of its own 1 and leaves the flag set for copy 2.
    RunningFlag(bool& f, int& g) : flag(f), generation(g), mine(++g) { flag = true; }
    ~RunningFlag() {
        if (generation == mine) {
            flag = false;
        }
    }
};

} // namespace

ResourceUnpacker::ResourceUnpacker(StartupHost host)
    : host_(std::move(host)), self_(std::make_shared<ResourceUnpacker*>(this)) {}

// Clears the shared pointer first, so a dialog still open finds no unpacker to retry on. The tasks
// are stopped while the members they refer to still exist.
ResourceUnpacker::~ResourceUnpacker() {
    *self_ = nullptr;
    extractTask_.Stop();
    unpackTask_.Stop();
}

double ResourceUnpacker::Now() const {
    // A supplied clock replaces the steady one, which does not jump when the system time is
    // changed. Only differences between two readings are used.
    if (realClock) {
        return realClock();
    }
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// On Android the content lies inside the package under a "jar:" address, which the file system
// cannot look up. Elsewhere a folder of that name does not count.
bool ResourceUnpacker::IsExistInAppContentPath(const std::string& filePath) {
    if (IsAndroid()) {
        return PackageReader::Exists(filePath);
    }
    std::error_code ec;
    return fs::is_regular_file(filePath, ec);
}

// True means that the folder is gone, also when it was not there to begin with. On false the
// reason is in AtomicFile::LastError, which ExtractTask reads for its dialog.
bool ResourceUnpacker::RemoveDataFolder(const std::string& path) {
    const std::string dataPath = DataFolder::DataPath();
    const fs::path normal = fs::path(path).lexically_normal();
    const fs::path expected = fs::path(dataPath).lexically_normal();
    size_t parts = 0;
    // The root counts as a part and the empty part after a trailing slash does not: "/data/vkta/"
    // has 3 and passes the limit, "/vkta/" has 2 and is refused.
    for (const fs::path& part : normal) {
        parts += part.empty() ? 0 : 1;
    }
    // Only the data folder itself, given absolutely, and never the root or a folder right below it.
    if (path.empty() || path.front() != '/' || normal != expected || parts < 3) {
        Log::Error("refused to delete " + path + ": not the data folder " + dataPath);
        return AtomicFile::Fail(std::make_error_code(std::errc::invalid_argument));
    }
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return true;
    }
    if (AtomicFile::Injected(path)) {
        Log::Error("cannot delete " + path + ": injected failure");
        return false;
    }
    fs::remove_all(path, ec);
    if (ec) {
        Log::Error("cannot delete " + path + ": " + ec.message());
        return AtomicFile::Fail(ec);
    }
    return true;
}

// Picks the dialog: DiskFull has one button and no retry, Storage and Other offer one. The values
// are errno numbers only in these two categories, so a code of another category is Other.
ResourceUnpacker::WriteErrorKind ResourceUnpacker::Classify(const std::error_code& code) {
    if (code.category() == std::generic_category() || code.category() == std::system_category()) {
        switch (code.value()) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
        case EIO:
            return WriteErrorKind::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return WriteErrorKind::Storage;
        default:
            break;
        }
    }
    return WriteErrorKind::Other;
}

// Row 1 of 3 gives "33.33"; a total of 0 gives "100.00" instead of dividing by zero.
std::string ResourceUnpacker::PercentText(int64_t i, int64_t total) {
    const double percent = total > 0 ? static_cast<double>(i) * 100.0 / static_cast<double>(total) : 100.0;
    return engine::FormatFixed(percent, 2);
}

// Absent when "check" cannot be read or yields no hash id; CheckExtractResource then has nothing
// to compare with.
std::optional<std::string> ResourceUnpacker::ReadPackageCheckFirstLine() const {
    const std::string address = DataFolder::AppContentPath() + "check";
    if (IsAndroid()) {
        std::string text;
        std::string error;
        if (!PackageReader::ReadAll(address, text, error)) {
            Log::Warning("cannot read " + address + ": " + error);
            return std::nullopt;
        }
        return VersionFile::Parse(text).HashId();
    }
    std::optional<VersionFile> check = VersionFile::Load(address);
    if (!check) {
        return std::nullopt;
    }
    return check->HashId();
}

void ResourceUnpacker::CheckExtractResource() {
    Log::Warning("==GameManager==CheckExtractResource");
    const std::string dataPath = DataFolder::DataPath();
    // "pack" is the last file an unpack writes, so its presence shows that the earlier one ran to
    // its end. If any of the three is missing, everything is unpacked again.
    if (Exists(dataPath) && Exists(dataPath + "script/") && Exists(dataPath + "pack")) {
        std::optional<VersionFile> pack = VersionFile::Load(dataPath + "pack");
        std::optional<std::string> packFirst = pack ? pack->HashId() : std::nullopt;
        std::optional<std::string> packageFirst = ReadPackageCheckFirstLine();
        // Equal ids mean that this package is already unpacked. Without a package id the existing
        // content is kept. A "pack" without an id differs from any package id and leads to a new
        // unpack.
        if (!packageFirst || (packFirst && *packFirst == *packageFirst)) {
            if (onUpdateCheck) {
                onUpdateCheck();
            }
            return;
        }
        const std::string p = packFirst.value_or("");
        Log::Info(p + ":" + std::to_string(p.size()));
        Log::Info(*packageFirst + ":" + std::to_string(packageFirst->size()));
    }
    OnExtractResource();
}

void ResourceUnpacker::OnExtractResource() {
    StartExtractTask();
}

// Also the retry for failures before the file copy, since it begins again with clearing the data
// folder.
void ResourceUnpacker::StartExtractTask() {
    if (!host_.owner) {
        Log::Error("ResourceUnpacker: no behaviour to run on");
        return;
    }
    extractTask_ = host_.owner->StartTask(ExtractTask(), "OnExtractResource");
}

bool ResourceUnpacker::WriteVersionFiles(std::string* error) {
    if (!packageCheck_) {
        return true; // no "check" in the package: the next start unpacks again
    }
    const std::string dataPath = DataFolder::DataPath();
    // The order matters: "pack" is written only once "check" is in place, and CheckExtractResource
    // relies on "pack" to mean a complete unpack.
    return AtomicFile::Write(dataPath + "check", *packageCheck_, error) &&
           AtomicFile::Write(dataPath + "pack", *packageCheck_, error);
}

// On success both db_ and query_ are set, and they stay open for UnpackTask and its retries. On
// failure neither is left behind, also when only the query could not be made.
bool ResourceUnpacker::OpenIndex(const std::string& path, const std::string& source) {
    try {
        db_ = std::make_unique<Ostrel::SqliteService>("index", AppConst::IndexKey(), std::string(),
                                                      Ostrel::SqliteService::OpenMode::ReadOnly);
        query_.emplace(db_->GetResTables());
        return true;
    } catch (const std::exception& e) {
        Log::Error("cannot open " + path + ": " + e.what());
        // The copy is byte for byte: the package's file is the one to name.
        StartupStop::Final("the package's resource index cannot be read", source + ": " + e.what());
    }
    CloseIndex();
    return false;
}

void ResourceUnpacker::CloseIndex() {
    // The query goes first because it keeps its connection open as long as it lives.
    query_.reset();
    if (db_) {
        db_->Close();
        db_.reset();
    }
}

engine::Task ResourceUnpacker::ExtractTask() {
    const std::string dataPath = DataFolder::DataPath();
    const std::string packagePath = DataFolder::AppContentPath();
    // With one folder for both, the content is already in place, and clearing the data folder
    // would delete the package's own files.
    if (dataPath == packagePath) {
        if (onUpdateCheck) {
            onUpdateCheck();
        }
        co_return;
    }
    // A retry may find the index still open, and its file lies in the folder about to be deleted.
    CloseIndex();
    // A failure here leaves nothing to copy into: the dialog's retry starts again from the clearing.
    auto retryAll = [this] { StartExtractTask(); };
    if (!RemoveDataFolder(dataPath)) {
        const std::error_code why = AtomicFile::LastError();
        OnWriteError(Classify(why), "cannot clear the data folder " + dataPath + ": " + why.message(), retryAll);
        co_return;
    }
    std::error_code ec;
    // Creating the folder obeys the same fault hook as the file writes.
    if (AtomicFile::Injected(dataPath)) {
        ec = AtomicFile::LastError();
    } else {
        fs::create_directories(dataPath, ec);
    }
    if (ec) {
        AtomicFile::Fail(ec);
        OnWriteError(Classify(ec), "cannot create " + dataPath + ": " + ec.message(), retryAll);
        co_return;
    }

    const std::string packageCheck = packagePath + "check";
    Log::Info(packageCheck);
    Log::Info(dataPath + "check");
    // Forgets the bytes of an earlier attempt, so that a retry cannot write an old "check".
    packageCheck_.reset();
    if (IsExistInAppContentPath(packageCheck)) {
        std::string bytes;
        std::string error;
        bool read = false;
        if (IsAndroid()) {
            auto request = PackageReader::Load(packageCheck);
            engine::WaitFor wait1(request);
            co_await wait1;
            read = request->ok();
            bytes = request->bytes();
            error = request->error();
        } else {
            read = engine::web::LocalFile::ReadPath(packageCheck, bytes, error);
        }
        if (read) {
            // Only kept here. Written now, it would be on disk before the files it vouches for;
            // WriteVersionFiles writes it after the copy.
            packageCheck_ = std::move(bytes);
        } else {
            // Not fatal: the files are still unpacked, but no version files are written.
            Log::Error("cannot read " + packageCheck + ": " + error);
        }
        if (IsAndroid()) {
            co_await engine::NextFrame();
        }
        co_await engine::EndOfFrame();
    }

    const std::string packageIndex = packagePath + "index";
    const std::string dataIndex = dataPath + "index";
    if (IsExistInAppContentPath(packageIndex)) {
        fs::remove(dataIndex, ec);
        std::string error;
        bool copied = false;
        // Stays Other when the package itself cannot be read, as no write error exists to
        // classify. The write and copy branches replace it.
        WriteErrorKind kind = WriteErrorKind::Other; // a package that cannot be read
        if (IsAndroid()) {
            auto request = PackageReader::Load(packageIndex);
            engine::WaitFor wait2(request);
            co_await wait2;
            if (request->ok()) {
                copied = AtomicFile::Write(dataIndex, request->bytes(), &error);
                kind = Classify(AtomicFile::LastError());
            } else {
                error = request->error();
            }
        } else {
            copied = AtomicFile::Copy(packageIndex, dataIndex, &error);
            kind = Classify(AtomicFile::LastError());
        }
        if (!copied) {
            OnWriteError(kind, "cannot copy the index: " + error, retryAll);
            co_return;
        }
        if (IsAndroid()) {
            co_await engine::NextFrame();
        }
        co_await engine::EndOfFrame();
    }

    if (Exists(dataPath) && Exists(dataIndex)) {
        // Read-only: the copy just made must be opened, never created.
        if (!OpenIndex(dataIndex, packageIndex)) {
            co_return; // a package whose index cannot be read cannot be unpacked
        }
        // Emptied once per extraction; UnpackTask fills it again row by row. A retry of the copy
        // alone does not come through here.
        host_.Scripts().Clear();
        Log::Info(">> 开始解包<<");
        StartUnpackage();
        co_return;
    }
    // Nothing to copy: the version files alone, before the update check.
    std::string error;
    if (!WriteVersionFiles(&error)) {
        OnWriteError(Classify(AtomicFile::LastError()), error, retryAll);
        co_return;
    }
    if (onUpdateCheck) {
        onUpdateCheck();
    }
}

void ResourceUnpacker::StartUnpackage() {
    // The retry button can be pressed while the failed copy is still working through its remaining
    // rows. The wish is noted, and UnpackTask acts on it at its end, so two copies do not step the
    // same query.
    if (copyRunning_) {
        retryPending_ = true;
        return;
    }
    if (!query_) {
        Log::Error("StartUnpackage: the index is not open");
        return;
    }
    if (!host_.owner) {
        Log::Error("ResourceUnpacker: no behaviour to run on");
        return;
    }
    retryPending_ = false;
    unpackTask_ = host_.owner->StartTask(UnpackTask(), "StartUnpackage");
}

// Returns at once and does not stop the caller. hasError_ is what later holds back the version
// files and the update check.
void ResourceUnpacker::OnWriteError(WriteErrorKind kind, const std::string& error,
                                    std::function<void()> retry) {
    hasError_ = true;
    Log::Warning(error);
    if (kind == WriteErrorKind::DiskFull) {
        StartupStop::Final("the unpack cannot go on", error);
    } else {
        StartupStop::Failed("the unpack failed", error);
    }
    // Without dialogs nobody can confirm, so no retry follows.
    if (!host_.dialogs) {
        return;
    }
    // The dialog may outlive this object. Its closures hold only a weak reference, and `retry`,
    // which captures the raw pointer, runs only if the unpacker is still there.
    std::weak_ptr<ResourceUnpacker*> weak = self_;
    auto alive = [weak]() -> ResourceUnpacker* {
        auto self = weak.lock();
        return self ? *self : nullptr;
    };
    switch (kind) {
    case WriteErrorKind::DiskFull:
        host_.dialogs->ShowUnpackageConfirm(
            TextManager::GetText(kDiskFull), IStartupDialogs::Buttons::One, [] { Log::Info(">> Disk Full"); },
            host_.Quit());
        break;
    case WriteErrorKind::Storage:
        host_.dialogs->ShowUnpackageConfirm(
            TextManager::GetText(kStorageFailed), IStartupDialogs::Buttons::Two,
            [alive, retry] {
                Log::Info(">> IsolatedStorageException");
                if (alive() && retry) {
                    retry();
                }
            },
            host_.Quit());
        break;
    case WriteErrorKind::Other:
        host_.dialogs->ShowUnpackageConfirm(
            TextManager::GetText(kUnpackFailed), IStartupDialogs::Buttons::Two,
            [alive, retry] {
                Log::Info(">> Exception");
                if (alive() && retry) {
                    retry();
                }
            },
            host_.Quit());
        break;
    }
}

// Copies the files of all rows, going on after a failed one, and needs query_ open. A retry starts
// again at the first row and overwrites what is there.
engine::Task ResourceUnpacker::UnpackTask() {
    // Declared first, so it is destroyed after the other locals and covers every way out of the
    // task.
    RunningFlag running(copyRunning_, copyGeneration_);
    const std::string dataPath = DataFolder::DataPath();
    const std::string packagePath = DataFolder::AppContentPath();
    const bool android = IsAndroid();
    auto retry = [this] { StartUnpackage(); };

    const int64_t total = query_->Count();
    // A retry reuses the query, which the previous run left at its end.
    query_->Reset();
    // Counts the row in hand, starting at 1: four rows show 25.00, 50.00, 75.00 and 100.00
    // percent.
    int64_t i = 1;
    double mark = Now();
    hasError_ = false;
    bool reportedHalf = false;
    std::string madeFolder;
    host_.Step(3004);

    Ostrel::ResTable row;
    while (query_->Next(row)) {
        if (ScriptFileMap::IsScriptUrl(row.Url)) {
            // Scripts are registered before their file is copied, whether or not the copy then
            // succeeds.
            Log::Info("set key:" + ScriptFileMap::ScriptKey(row.Url));
            host_.Scripts().AddIfScript(row);
        }
        std::string output;
        std::string why;
        if (!SafePath::Resolve(dataPath, row.UnpackUrl, output, &why)) {
            // A refused path skips the copy of this row only. It still counts as an error, so the
            // unpack is not marked complete.
            OnWriteError(WriteErrorKind::Other, "refused UnpackUrl \"" + row.UnpackUrl + "\": " + why, retry);
        } else {
            const std::string input = packagePath + row.UnpackUrl;
            Log::Info("正在解包文件:" + input + " to: " + output);
            host_.Send("UpdateMessage", TextManager::GetText(kUnpacking) + PercentText(i, total) + "%");

            // The copy truncates any file already there, so nothing needs deleting first.
            const std::string folder = output.substr(0, output.rfind('/'));
            // Neighbouring rows often share a folder, so it is created only when it changes. An
            // error here is not checked; it shows when the file in it cannot be created.
            if (folder != madeFolder) {
                std::error_code ec;
                fs::create_directories(folder, ec);
                madeFolder = folder;
            }
            CopyResult result;
            std::string error;
            if (android) {
                Log::Info(input);
                auto request = PackageReader::Load(input);
                // Waits only if the request is still under way; a finished one goes on without
                // giving up the frame.
                if (!request->isDone()) {
                    engine::WaitFor wait3(request);
                    co_await wait3;
                }
                Log::Info(std::to_string(request->bytes().size()));
                if (!request->ok()) {
                    // A file the package cannot give would pass for content the comparison never
                    // checks again (the hash ids match right after an unpack).
                    result = {false, WriteErrorKind::Other, "cannot read " + input + ": " + request->error()};
                } else if (!AtomicFile::Write(output, request->bytes(), &error)) {
                    result = WriteFailed(error);
                }
            } else if (!CopyFile(input, output, &error)) {
                result = WriteFailed(error);
            }
            if (!result.ok) {
                OnWriteError(result.kind, result.error, retry);
            }
        }
        // Reported once, at the row that reaches half: with 5 rows that is row 3, as 3 * 2 >= 5.
        if (!reportedHalf && i * 2 >= total) {
            reportedHalf = true;
            host_.Step(3005);
        }
        ++i;
        // Copies for about half a second, then lets a frame through so that the progress text can
        // be drawn. The time is looked at between files, so one large file can take longer.
        if (Now() - mark > 0.5) {
            co_await engine::EndOfFrame();
            // Read again after the wait, so the time spent in the frame does not count towards the
            // next half second.
            mark = Now();
        }
    }

    if (!hasError_) {
        std::string error;
        if (!WriteVersionFiles(&error)) {
            OnWriteError(Classify(AtomicFile::LastError()), error, retry);
        }
    }
    // Tested again rather than as an else: WriteVersionFiles may just have failed and set the
    // flag. The index stays open here for the retry.
    if (hasError_) {
        if (retryPending_) {
            // Without this, StartUnpackage would see a running copy and only note the retry once
            // more. If the button is pressed after this task has ended, StartUnpackage starts the
            // new copy itself.
            copyRunning_ = false; // the confirmed retry waited for this copy to end
            StartUnpackage();
        }
        co_return;
    }
    // Every file is in place and no retry can follow, so the index is released before the update
    // check begins.
    CloseIndex();
    host_.Step(3006);
    host_.Send("UpdateMessage", TextManager::GetText(kUnpacked));
    co_await engine::WaitSeconds(0.1f);
    if (onUpdateCheck) {
        onUpdateCheck();
    }
}

} // namespace Brimwork
