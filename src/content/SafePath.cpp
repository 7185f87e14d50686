/*
 * Judges paths and names purely by their text, so nothing has to exist on disk and nothing is
 * opened. Resolve runs Check first, then normalises base and the joined path and compares them as
 * strings, which is a second barrier behind the spelling rules. IsValidHashId stands apart and
 * judges a single name, not a path.
 */
#include "content/SafePath.h"

#include <filesystem>

namespace Brimwork {

namespace fs = std::filesystem;

std::string SafePath::Check(std::string_view relative) {
    if (relative.empty()) {
        return "empty path";
    }
    if (relative.find('\0') != std::string_view::npos) {
        return "NUL in path";
    }
    if (relative.find('\\') != std::string_view::npos) {
        return "backslash in path";
    }
    if (relative.find(':') != std::string_view::npos) {
        return "colon in path";
    }
    if (relative.front() == '/') {
        return "absolute path";
    }
    if (relative.back() == '/') {
        return "path names a folder";
    }
    // Compares whole segments, so "a/../b" is refused while "a..b" passes. The last segment sets
    // end to the size, which moves start past it and ends the loop.
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) {
            end = relative.size();
        }
        if (relative.substr(start, end - start) == "..") {
            return "\"..\" segment in path";
        }
        start = end + 1;
    }
    return {};
}

bool SafePath::Resolve(const std::string& base, std::string_view relative, std::string& out,
                       std::string* why) {
    std::string reason = Check(relative);
    if (reason.empty()) {
        fs::path root = fs::path(base).lexically_normal();
        std::string rootText = root.generic_string();
        // Normalising keeps a trailing slash, so "/data/" is cut to "/data" here; a lone "/" has
        // to survive as the root.
        while (rootText.size() > 1 && rootText.back() == '/') {
            rootText.pop_back();
        }
        if (rootText.empty() || rootText.front() != '/') {
            reason = "base folder is not absolute";
        } else {
            std::string joined =
                (fs::path(rootText) / fs::path(std::string(relative))).lexically_normal().generic_string();
            // The slash makes the match end at a folder boundary: with root "/data/res", the path
            // "/data/res2/x" does not match "/data/res/".
            const std::string prefix = rootText == "/" ? rootText : rootText + "/";
            if (joined.size() <= prefix.size() || joined.compare(0, prefix.size(), prefix) != 0 ||
                joined.back() == '/') {
                reason = "path leaves its folder";
            } else {
                // The output is written only on success; a refused path leaves the caller's string
                // as it was.
                out = std::move(joined);
                return true;
            }
        }
    }
    if (why) {
        *why = std::move(reason);
    }
    return false;
}

bool SafePath::IsValidHashId(std::string_view id) {
    if (id.empty() || id == "." || id == "..") {
        return false;
    }
    // Explicit ASCII ranges keep the result independent of the locale and refuse every byte of a
    // multi-byte character.
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace Brimwork
