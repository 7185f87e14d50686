#pragma once
// File writes that replace a file: the bytes go to a temporary name in the same folder, which is
// renamed over the target once complete, so a reader (or the next start after a kill) sees the old
// file or the new one, never a part. The folder must exist.
#include <functional>
#include <string>
#include <string_view>

namespace Brimwork {

class AtomicFile {
public:
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    static bool Copy(const std::string& from, const std::string& to, std::string* error = nullptr);

    // Tests inject failures here: called with the target path just before the rename; returning
    // true fails that write (the temporary file is removed, the target stays as it was).
    using FaultHook = std::function<bool(const std::string& path)>;
    static void SetFaultHook(FaultHook hook);

private:
    static std::string TempNameFor(const std::string& path);
    static bool Commit(const std::string& temp, const std::string& path, std::string* error);
};

} // namespace Brimwork
