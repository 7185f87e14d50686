/*
 * Gives the content tests a small world to run in. Packages are built by running the real
 * vkta-pack on generated sources, and index helpers read, write and verify what came out.
 * PipelineTest joins an engine, a runner behaviour and recorders into a StartupHost, so that
 * messages, step reports, dialogs and quits end up in plain members a test can inspect.
 * UpdateServer answers HTTP requests from a folder and can be told to misbehave for single paths.
 * Its request log and faults sit behind one mutex and the recorded messages behind another,
 * because they may be used from several threads.
 */
#pragma once
// Shared pieces of the unpack and update tests: a behaviour the tasks run on, recording dialogs,
// packages made by vkta-pack, and an in-process update server over a vkta-pack server folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../engine/web_server.h"
#include "content/AppConst.h"
#include "content/DataFolder.h"
#include "content/FileDigest.h"
#include "content/IStartupDialogs.h"
#include "content/SqliteService.h"
#include "content/StartupHost.h"
#include "content/TextManager.h"
#include "content/VersionFile.h"
#include "engine/core/Application.h"
#include "support/TestSupport.h"

#ifndef VKTA_PACK_EXE
// Without a path from the build, the bare name is left to the shell that RunPack starts, which
// looks it up in PATH.
#define VKTA_PACK_EXE "vkta-pack"
#endif

namespace ctest {

namespace fs = std::filesystem;

// The behaviour the pipeline's tasks belong to.
class Runner : public engine::Behaviour {
public:
    std::string typeName() const override { return "Runner"; }
};

class RecordingDialogs : public Brimwork::IStartupDialogs {
public:
    struct Shown {
        bool download = false; // DownloadConfirm, else UnpackageConfirm
        std::string text;
        Buttons buttons = Buttons::Two;
        std::function<void()> confirm;
        std::function<void()> cancel;
    };

    // Answer every dialog with confirm at once (the command line's --yes), up to this many times.
    int autoConfirm = 0;
    // In the order shown, callbacks included, so a test can answer a dialog long after it
    // appeared.
    std::vector<Shown> shown;

    void ShowDownloadConfirm(const std::string& text, std::function<void()> onConfirm,
                             std::function<void()> onCancel) override {
        // The download question has no choice of buttons in its interface and is recorded with
        // two.
        Add({true, text, Buttons::Two, std::move(onConfirm), std::move(onCancel)});
    }
    void ShowUnpackageConfirm(const std::string& text, Buttons buttons, std::function<void()> onConfirm,
                              std::function<void()> onCancel) override {
        Add({false, text, buttons, std::move(onConfirm), std::move(onCancel)});
    }
    void ConfirmLast() {
        ASSERT_FALSE(shown.empty());
        // Works on a copy, because the callback may show another dialog; that grows the list and
        // could move the stored function while it runs. An empty callback is passed over.
        auto confirm = shown.back().confirm;
        if (confirm) {
            confirm();
        }
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Shown& s : shown) {
            out.push_back(s.text);
        }
        return out;
    }

private:
    void Add(Shown s) {
        shown.push_back(s);
        if (autoConfirm > 0) {
            // Counted down before the callback runs, since that may show the next dialog and come
            // back here. With autoConfirm at 1 the first dialog is confirmed, and one opened from
            // its callback is just recorded.
            --autoConfirm;
            if (s.confirm) {
                s.confirm();
            }
        }
    }
};

// Runs vkta-pack; returns its exit status (output in `log`).
inline int RunPack(const std::string& args, const std::string& log) {
    // Quotes the program and the log, but inserts the arguments as they are, so callers quote
    // their own paths. Standard error follows standard output into the log.
    const std::string cmd = std::string("'") + VKTA_PACK_EXE + "' " + args + " >'" + log + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    // Gives -1 when the command did not exit by itself, for example after a signal, so that this
    // does not pass for a success.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A source folder for vkta-pack with a few scripts and data files.
inline void WriteSource(const std::string& src, const std::string& flavour) {
    vtest::WriteFile(src + "/lua/Main.lua", "function Main() print('" + flavour + "') end\n");
    vtest::WriteFile(src + "/lua/Logic/Game.lua", "Game = { v = '" + flavour + "' }\n");
    // This script and fixed.bin do not depend on the flavour. Packages of flavours "a" and "b"
    // therefore differ in Main.lua, Game.lua and config.txt and agree in the other two files.
    vtest::WriteFile(src + "/lua/Same.lua", "-- unchanged\n");
    vtest::WriteFile(src + "/data/config.txt", "config " + flavour + "\n");
    vtest::WriteFile(src + "/data/fixed.bin", std::string(3000, 'z'));
}

// Every row of an index file.
inline std::vector<Ostrel::ResTable> ReadRows(const std::string& indexPath) {
    Ostrel::SqliteService db("index", Brimwork::AppConst::IndexKey(), indexPath,
                             Ostrel::SqliteService::OpenMode::ReadOnly);
    return db.GetResTables().ToList();
}

// Writes an index with exactly these rows.
inline void WriteIndex(const std::string& path, const std::vector<Ostrel::ResTable>& rows) {
    // An old index is deleted first; its rows would otherwise mix with the given ones.
    fs::remove(path);
    fs::create_directories(fs::path(path).parent_path());
    Ostrel::SqliteService db("index", Brimwork::AppConst::IndexKey(), path);
    db.CreateDB();
    db.RunInTransaction([&] {
        for (const Ostrel::ResTable& r : rows) {
            db.CreateRes(r.Name, r.Size, r.Url, r.UnpackUrl, r.Md5);
        }
    });
    // Closed before returning, so that the next reader opens a finished file.
    db.Close();
}

// Whether every row of the index at `indexPath` has its file under `folder` with the row's digest.
inline ::testing::AssertionResult FilesMatchIndex(const std::string& folder, const std::string& indexPath) {
    for (const Ostrel::ResTable& row : ReadRows(indexPath)) {
        // The row's path is appended directly, so `folder` must end in a slash. A file without a
        // digest is reported as "missing". The first mismatch ends the check; files that no row
        // lists go unnoticed, and an index without rows succeeds.
        auto md5 = Brimwork::FileDigest::Md5File(folder + row.UnpackUrl);
        if (!md5 || *md5 != row.Md5) {
            return ::testing::AssertionFailure()
                   << row.UnpackUrl << " is " << md5.value_or("missing") << ", the index says " << row.Md5;
        }
    }
    return ::testing::AssertionSuccess();
}

// Serves a vkta-pack server folder under "/update/vkta/Android/", with per-path misbehaviour.
class UpdateServer {
public:
    // NotFound answers 404 even if the file exists, Drop breaks off halfway, NoLength sends the
    // file without announcing its size, and Body sends the given text whether or not such a file
    // exists.
    enum class Fault { None, NotFound, Drop, NoLength, Body };

    explicit UpdateServer(std::string folder) : folder_(std::move(folder)) {
        // One handler takes all GET paths and sorts them out in Serve. It captures this object,
        // which therefore has to stay where it is while the server runs.
        server_.http().Get(".*",
                           [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    }
    bool Start() { return server_.Start(); }
    void Stop() { server_.Stop(); }
    std::string base() const { return server_.url(kPrefix); }

    // `relative` is below the base ("check", "1.60/<id>/index", ...).
    void SetFault(const std::string& relative, Fault fault, std::string body = {}) {
        std::lock_guard lock(mutex_);
        // Replaces an earlier fault for the same path and holds for all later requests until
        // ClearFaults. The key carries no query, so the fault applies whatever parameters are
        // sent.
        faults_[relative] = {fault, std::move(body)};
    }
    void ClearFaults() {
        std::lock_guard lock(mutex_);
        faults_.clear();
    }
    // Paths asked for, with their query, in order.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t CountRequests(const std::string& relativePrefix) const {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const std::string& r : requests_) {
            // Counts entries that begin with the prefix. As the log includes queries, "check"
            // matches both "check" and "check?v=1", and also a longer name such as "checksum".
            n += r.rfind(relativePrefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    void ClearRequests() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }
    const std::string& folder() const { return folder_; }

private:
    static constexpr const char* kPrefix = "/update/vkta/Android/";

    void Serve(const httplib::Request& req, httplib::Response& res) {
        std::string path = req.path;
        // Requests outside the prefix get a 404 and do not appear in the request log.
        if (path.rfind(kPrefix, 0) != 0) {
            res.status = 404;
            return;
        }
        const std::string relative = path.substr(std::string(kPrefix).size());
        std::pair<Fault, std::string> fault{Fault::None, {}};
        {
            std::lock_guard lock(mutex_);
            std::string query;
            for (const auto& [k, v] : req.params) {
                // Puts the query together again from the parsed parameters: a=1 and b=2 become
                // "?a=1&b=2", and a request without parameters adds nothing.
                query += (query.empty() ? "?" : "&") + k + "=" + v;
            }
            requests_.push_back(relative + query);
            if (auto it = faults_.find(relative); it != faults_.end()) {
                // Copied while the lock is held, so the answer can be built after releasing it
                // even if a test changes the faults meanwhile.
                fault = it->second;
            }
        }
        const std::string file = folder_ + "/" + relative;
        std::error_code ec;
        // The request is already logged here, so refused ones count too. Paths with ".." are
        // turned away even when a Body fault is set for them, while a missing file is accepted for
        // Body alone.
        if (fault.first == Fault::NotFound || relative.find("..") != std::string::npos ||
            (fault.first != Fault::Body && !fs::is_regular_file(file, ec))) {
            res.status = 404;
            res.set_content("not here", "text/plain");
            return;
        }
        const std::string bytes = fault.first == Fault::Body ? fault.second : vtest::ReadFile(file);
        switch (fault.first) {
        case Fault::Drop: {
            // Announces the whole length, sends half and hangs up.
            auto shared = std::make_shared<std::string>(bytes);
            res.set_content_provider(bytes.size(), "application/octet-stream",
                                     [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                         // For 1000 bytes the first call, at offset 0, writes 500.
                                         // The next comes with offset 500 and returns false, which
                                         // ends the connection with half of the announced length
                                         // missing.
                                         if (offset >= shared->size() / 2) {
                                             return false;
                                         }
                                         sink.write(shared->data(), shared->size() / 2);
                                         return true;
                                     });
            break;
        }
        case Fault::NoLength: {
            auto shared = std::make_shared<std::string>(bytes);
            res.set_chunked_content_provider("application/octet-stream",
                                             [shared](size_t offset, httplib::DataSink& sink) {
                                                 // The first call sends the whole content as one
                                                 // chunk. The next finds the offset at the end and
                                                 // marks the body as done; an empty file gets there
                                                 // at once.
                                                 if (offset < shared->size()) {
                                                     sink.write(shared->data(), shared->size());
                                                 } else {
                                                     sink.done();
                                                 }
                                                 return true;
                                             });
            break;
        }
        default:
            res.set_content(bytes, "application/octet-stream");
            break;
        }
    }

    std::string folder_;
    webtest::TestServer server_;
    // Guards faults_ and requests_, which the test and the server's handler threads both use. It
    // is mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<Fault, std::string>> faults_;
    std::vector<std::string> requests_;
};

// An engine with a runner behaviour, recording messages, step reports and dialogs.
class PipelineTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        runner = engine::SceneObject::Create("GameManager")->AddComponent<Runner>();
        packageRoot = temp().file("package");
        engine().settings().streamingAssetsPath = packageRoot;
        engine().settings().version = "1.0.0";
        // Taken once the settings are in place and kept as a copy; a test that changes the
        // settings later has to ask DataPath() again.
        dataPath = Brimwork::DataFolder::DataPath();
    }

    Brimwork::StartupHost Host() {
        // A new host on each call, so a test can swap one of its functions before passing it on.
        // The functions capture the fixture and `dialogs` is a plain pointer into it, so whoever
        // holds the host must be gone before the fixture is.
        Brimwork::StartupHost host;
        host.owner = runner;
        host.send = [this](const std::string& name, const std::string& body) {
            std::lock_guard lock(messagesMutex);
            messages.emplace_back(name, body);
        };
        host.stepReport = [this](int step) { steps.push_back(step); };
        host.dialogs = &dialogs;
        host.quit = [this] { ++quits; };
        return host;
    }

    // Builds a package from a fresh source folder into `packageRoot` (and the server folder when
    // `server` is not empty). Extra vkta-pack options in `args`.
    void MakePackage(const std::string& flavour, const std::string& hashId, const std::string& args = {},
                     const std::string& out = {}) {
        const std::string src = temp().file("src-" + flavour);
        WriteSource(src, flavour);
        const std::string target = out.empty() ? packageRoot : out;
        // Clears the target first, so a file removed from or renamed in an earlier package cannot
        // linger in the new one.
        fs::remove_all(target);
        // The extra options come last and are passed on unquoted by this function. If vkta-pack
        // fails, its log becomes part of the failure message.
        ASSERT_EQ(RunPack("package '" + src + "' '" + target + "' --hash-id " + hashId +
                              " --app-version 1.0.0 " + args,
                          temp().file("pack.log")),
                  0)
            << vtest::ReadFile(temp().file("pack.log"));
    }

    std::vector<std::string> MessageTexts(const std::string& name = "UpdateMessage") {
        std::lock_guard lock(messagesMutex);
        std::vector<std::string> out;
        for (const auto& [n, b] : messages) {
            if (n == name) {
                out.push_back(b);
            }
        }
        return out;
    }
    bool SentMessage(const std::string& text) {
        // MessageTexts takes the lock itself, so this must not be called while holding
        // messagesMutex, which cannot be locked twice by one thread. The text has to match in
        // full.
        for (const std::string& m : MessageTexts()) {
            if (m == text) {
                return true;
            }
        }
        return false;
    }
    Runner* runner = nullptr;
    std::string packageRoot;
    std::string dataPath;
    RecordingDialogs dialogs;
    std::mutex messagesMutex;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<int> steps;
    int quits = 0;
};

} // namespace ctest
