#pragma once
// The version file ("check", and its copy "pack"): up to four lines, the resource hash id, the
// application version "major.minor.patch", "1" when the store version must be installed, and the
// application download address. Missing lines count as absent.
#include <optional>
#include <string>
#include <vector>

namespace Brimwork {

class VersionFile {
public:
    VersionFile() = default;

    // Lines split at CR, LF and CRLF; a final line break adds no empty line.
    static VersionFile Parse(const std::string& text);
    // Absent when the file does not exist or cannot be read.
    static std::optional<VersionFile> Load(const std::string& path);
    // Replaces the file at `path` (temporary name, then rename).
    static bool Save(const std::string& path, const std::string& text, std::string* error = nullptr);

    const std::vector<std::string>& lines() const { return lines_; }
    std::optional<std::string> Line(size_t index) const;

    // Line 1; absent when the file has no line.
    std::optional<std::string> HashId() const { return Line(0); }
    // Line 2, or `fallback` (the application's own version) when there is none.
    std::string VersionOr(const std::string& fallback) const;
    // Line 3 is exactly "1".
    bool ForceUpdate() const;
    // Line 4.
    std::optional<std::string> AppUrl() const { return Line(3); }

private:
    std::vector<std::string> lines_;
};

} // namespace Brimwork
