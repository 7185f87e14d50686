/*
 * Puts new file content in place by building it under a temporary name beside the target and then
 * renaming it over the target. Write and Copy each make the temporary file, remove it on failure
 * and otherwise hand it to Commit, which asks the fault hook and renames; Replace enters at Commit
 * with a file its caller made. The hook and its code are shared by all threads under one mutex,
 * while the last error is kept per thread.
 */
#include "engine/core/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unistd.h>

#include "engine/core/Engine.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}

AtomicFile::FaultHook& Hook() {
    static AtomicFile::FaultHook hook;
    return hook;
}

// Whoever sets a fault has it undone when the engine resets.
void ResetWithEngine() {
    static std::once_flag registered;
    // Registered once per process, since the engine's hook list outlives the engine. The setters
    // call this before they lock HookMutex; the reset hook calls them again, when the registration
    // is already done.
    std::call_once(registered, [] {
        Engine::AddResetHook([] {
            AtomicFile::SetFaultHook(nullptr);
            AtomicFile::SetFaultCode(std::make_error_code(std::errc::io_error));
        });
    });
}

std::error_code& FaultCode() {
    static std::error_code code = std::make_error_code(std::errc::io_error);
    return code;
}

// A success leaves this untouched, so it is meaningful only right after a call that returned
// false.
thread_local std::error_code t_lastError;

std::error_code ErrnoCode(int value) {
    // Zero would read as success, so a failure that left errno at zero is reported as EIO.
    return std::error_code(value != 0 ? value : EIO, std::generic_category());
}

void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

} // namespace

void AtomicFile::SetFaultHook(FaultHook hook) {
    ResetWithEngine();
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

void AtomicFile::SetFaultCode(std::error_code code) {
    ResetWithEngine();
    std::lock_guard lock(HookMutex());
    FaultCode() = code;
}

std::error_code AtomicFile::LastError() {
    return t_lastError;
}

bool AtomicFile::Fail(std::error_code code) {
    t_lastError = code;
    return false;
}

bool AtomicFile::Replace(const std::string& temp, const std::string& path, std::string* error) {
    return Commit(temp, path, error);
}

std::string AtomicFile::TempNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates calls: the first call for a.txt
    // in process 41 gives a.txt.part-41-0.
    return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

bool AtomicFile::Injected(const std::string& path) {
    FaultHook hook;
    std::error_code faultCode;
    {
        // Copied under the lock and called after it, so a hook may call SetFaultHook without
        // deadlocking.
        std::lock_guard lock(HookMutex());
        hook = Hook();
        faultCode = FaultCode();
    }
    if (hook && hook(path)) {
        t_lastError = faultCode;
        return true;
    }
    return false;
}

bool AtomicFile::Commit(const std::string& temp, const std::string& path, std::string* error) {
    std::error_code ec;
    if (Injected(path)) {
        fs::remove(temp, ec);
        SetError(error, "injected write failure: " + path);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        t_lastError = ec;
        SetError(error, "cannot rename into " + path + ": " + ec.message());
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error) {
    const std::string temp = TempNameFor(path);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        t_lastError = ErrnoCode(errno);
        SetError(error, "cannot create " + temp + ": " + std::strerror(errno));
        return false;
    }
    // data() of an empty view may be null, so fwrite is skipped then. Flushing here brings out
    // buffered write errors before the file can replace the target.
    const bool written = (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) &&
                         std::fflush(f) == 0;
    // fclose may change errno, so the write's own error is saved first.
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        t_lastError = ErrnoCode(written ? errno : writeErrno);
        SetError(error, "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno));
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return Commit(temp, path, error);
}

bool AtomicFile::Copy(const std::string& from, const std::string& to, std::string* error) {
    const std::string temp = TempNameFor(to);
    std::error_code ec;
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        t_lastError = ec;
        SetError(error, "cannot copy " + from + " to " + to + ": " + ec.message());
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return Commit(temp, to, error);
}

} // namespace engine
