/*
 * Splits a version file's text into lines and answers questions about them by position. Load reads
 * the whole file and hands it to Parse; the getters check the line count first, so a short file
 * yields absent values or the fallback.
 */
#include "content/VersionFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/AtomicFile.h"

namespace Brimwork {

VersionFile VersionFile::Parse(const std::string& text) {
    VersionFile file;
    std::string current;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Blank lines inside the text are kept because meaning goes by position: "h\r\n1.2.0\n\n"
        // gives "h", "1.2.0" and "".
        if (c == '\r' || c == '\n') {
            file.lines_.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            current += c;
        }
        ++i;
    }
    if (!current.empty()) {
        file.lines_.push_back(std::move(current));
    }
    return file;
}

std::optional<VersionFile> VersionFile::Load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    // Binary mode leaves CR for Parse to handle. An empty file loads as a VersionFile without
    // lines, not as absent.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return Parse(text.str());
}

bool VersionFile::Save(const std::string& path, const std::string& text, std::string* error) {
    return AtomicFile::Write(path, text, error);
}

std::optional<std::string> VersionFile::Line(size_t index) const {
    if (index < lines_.size()) {
        return lines_[index];
    }
    return std::nullopt;
}

// An empty second line is returned as it is; the fallback covers only a missing one.
std::string VersionFile::VersionOr(const std::string& fallback) const {
    return lines_.size() >= 2 ? lines_[1] : fallback;
}

bool VersionFile::ForceUpdate() const {
    return lines_.size() >= 3 && lines_[2] == "1";
}

} // namespace Brimwork
