#pragma once
// File writes that replace a file: the bytes go to a temporary name in the same folder, which is
// renamed over the target once complete, so a reader (or the next start after a kill) sees the old
// file or the new one, never a part. The folder must exist. Every write in the program that
// replaces a file goes through here, so one fault hook reaches all of them.
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

class AtomicFile {
public:
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    static bool Copy(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Renames a finished temporary file (on the target's file system) over `path`, through the same fault
    // hook; the temporary file is removed when that fails.
    static bool Replace(const std::string& temp, const std::string& path, std::string* error = nullptr);

    // The system error of the latest failed Write, Copy or Replace on this thread, so callers can
    // tell a full disk from refused storage. An injected failure reads as the fault code.
    static std::error_code LastError();
    // Records `code` as this thread's last error and returns false (for writers of their own that
    // commit through Replace).
    static bool Fail(std::error_code code);

    // Tests inject failures here: called with the target path just before the rename; returning
    // true fails that write (the temporary file is removed, the target stays as it was).
    using FaultHook = std::function<bool(const std::string& path)>;
    static void SetFaultHook(FaultHook hook);
    // Whether the hook fails the change of `path` (records the fault code as the last error). For
    // file-layer steps of their own: a write in place, deleting or making a folder.
    static bool Injected(const std::string& path);
    // The error injected failures report (io_error unless a test picks another).
    static void SetFaultCode(std::error_code code);

    // A fresh temporary name beside `path`, for writers of their own that commit through Replace.
    static std::string TempNameFor(const std::string& path);

private:
    static bool Commit(const std::string& temp, const std::string& path, std::string* error);
};

} // namespace engine
