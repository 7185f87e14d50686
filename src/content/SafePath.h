#pragma once
// Checks for paths and names that come from content or servers (index rows, version replies)
// before anything is created or read for them.
#include <string>
#include <string_view>

namespace Brimwork {

class SafePath {
public:
    // Why a relative file path was refused, or the empty text when it is acceptable. Refused: the
    // empty path, an absolute path, a ".." segment, a "\", a ":" or a NUL anywhere, and a path that
    // names a folder (trailing "/").
    static std::string Check(std::string_view relative);
    static bool IsSafeRelative(std::string_view relative) { return Check(relative).empty(); }

    // The absolute folder `base` joined with `relative`, normalised. False, with the reason in
    // `why`, when `relative` fails Check or the normalised path does not stay inside `base`.
    static bool Resolve(const std::string& base, std::string_view relative, std::string& out,
                        std::string* why = nullptr);

    // A content version name that may become one path segment on the update server: letters,
    // digits, ".", "_" and "-", and neither "." nor "..".
    static bool IsValidHashId(std::string_view id);
};

} // namespace Brimwork
