/*
 * Resolves script names to paths and reads the files behind them. A rooted name is used directly,
 * while another name is put into each search template in turn and the first candidate that is a
 * regular file wins. ReadFile builds on FindFile, FindFile on Candidates, and Candidates on
 * MapCandidate, which may redirect a path through LookUpStored. The constructor and destructor
 * keep the global pointer behind Current() up to date.
 */
#include "lua/FileFinder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace lua {

namespace {

FileFinder* g_current = nullptr;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position, so the loop below would not end.
    if (from.empty()) {
        return text;
    }
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Go on behind the inserted text: a `to` that contains `from` would otherwise be matched
        // again without end.
        pos += to.size();
    }
    return text;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// From the last "." of the last path component, dot included; empty when there is none.
std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot ahead of the last slash belongs to a folder: "a.b/c" has no extension, "a.b/c.lua"
    // gives ".lua".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return path.substr(dot);
}

bool IsFile(const std::string& path) {
    // With an error code, a missing or unreadable path reads as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

FileFinder::FileFinder() {
    g_current = this;
}

FileFinder::~FileFinder() {
    // A finder that was replaced earlier must not clear the newer one's registration.
    if (g_current == this) {
        g_current = nullptr;
    }
}

FileFinder& FileFinder::Current() {
    if (g_current) {
        return *g_current;
    }
    // Made through the private constructor, which leaves g_current alone, so the fallback does not
    // register itself as the current finder.
    static FileFinder fallback{Unregistered{}};
    return fallback;
}

bool FileFinder::IsRooted(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    if (path[0] == '/' || path[0] == '\\') {
        return true;
    }
    // A drive needs its slash: "C:/x" is rooted, "C:x" is not. The cast is needed because isalpha
    // is undefined for negative char values.
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '/' || path[2] == '\\');
}

void FileFinder::AddSearchPath(const std::string& path, bool front) {
    // A known template keeps its place, even when `front` is asked for.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), path) != searchPaths_.end()) {
        return;
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

bool FileFinder::RemoveSearchPath(const std::string& path) {
    auto it = std::find(searchPaths_.begin(), searchPaths_.end(), path);
    if (it == searchPaths_.end()) {
        return false;
    }
    searchPaths_.erase(it);
    return true;
}

std::optional<std::string> FileFinder::LookUpStored(const std::string& relativePath) const {
    if (!fileMap_) {
        return std::nullopt;
    }
    auto it = fileMap_->find(relativePath);
    if (it == fileMap_->end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string FileFinder::MapCandidate(const std::string& candidate) const {
    // With root "/s" and "ui/Main.lua" mapped to "ab12", the candidate "/s/ui/Main.lua" becomes
    // "/s/ab12.lua".
    const std::string root = scriptRoot_ + "/";
    const std::optional<std::string> stored = LookUpStored(ReplaceAll(candidate, root, ""));
    if (!stored) {
        return candidate;
    }
    return root + *stored + Extension(candidate);
}

std::vector<std::string> FileFinder::Candidates(const std::string& fileName) const {
    std::vector<std::string> out;
    if (fileName.empty()) {
        return out;
    }
    if (IsRooted(fileName)) {
        out.push_back(EndsWith(fileName, ".lua") ? fileName : fileName + ".lua");
        return out;
    }
    std::string name = fileName;
    // The template brings the extension: "ui/Main" and "ui/Main.lua" both turn "/s/?.lua" into
    // "/s/ui/Main.lua".
    if (EndsWith(name, ".lua")) {
        name.resize(name.size() - 4);
    }
    for (const std::string& tpl : searchPaths_) {
        out.push_back(MapCandidate(ReplaceAll(tpl, "?", name)));
    }
    return out;
}

std::optional<std::string> FileFinder::FindFile(const std::string& fileName) const {
    if (fileName.empty()) {
        return std::string();
    }
    if (IsRooted(fileName)) {
        // Returned without a look at the disk, so a caller has to test for existence itself, as
        // ReadFile does.
        return EndsWith(fileName, ".lua") ? fileName : fileName + ".lua";
    }
    for (const std::string& candidate : Candidates(fileName)) {
        if (IsFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FileFinder::ReadFile(const std::string& fileName) const {
    const std::optional<std::string> path = FindFile(fileName);
    if (!path || path->empty() || !IsFile(*path)) {
        return std::nullopt;
    }
    // Binary mode keeps the bytes as stored, without newline translation.
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    // An empty file sets the fail bit of `ss`, but str() still gives an empty string, so the
    // result differs from nullopt.
    ss << in.rdbuf();
    return ss.str();
}

} // namespace lua
