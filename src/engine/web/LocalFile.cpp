/*
 * Turns file addresses into absolute paths and reads whole files into memory. Read goes through
 * PathOf and then ReadPath, which also serves callers that already have a plain path. Nothing is
 * cached, so each call goes to the disk again.
 */
#include "engine/web/LocalFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

namespace engine::web {

bool LocalFile::StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool LocalFile::IsFileUrl(const std::string& url) {
    return StartsWithNoCase(url, "file://");
}

std::string LocalFile::PathOf(const std::string& url) {
    if (!IsFileUrl(url)) {
        return {};
    }
    std::string rest = url.substr(7);
    if (StartsWithNoCase(rest, "localhost/")) {
        // Removes the 9 letters of the host name and keeps the slash that starts the path.
        rest.erase(0, 9);
    }
    if (rest.empty() || rest[0] != '/') {
        return {}; // "file://host/..." names another machine
    }
    std::size_t slashes = rest.find_first_not_of('/');
    if (slashes == std::string::npos) {
        return "/";
    }
    return rest.substr(slashes - 1);
}

bool LocalFile::Read(const std::string& url, std::string& out, std::string& error) {
    out.clear();
    std::string path = PathOf(url);
    if (path.empty()) {
        error = "not a local file address";
        return false;
    }
    return ReadPath(path, out, error);
}

bool LocalFile::ReadPath(const std::string& path, std::string& out, std::string& error) {
    out.clear();
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "file not found: " + path;
        return false;
    }
    // Opening or reading a named pipe, for example, could block without end.
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a file: " + path;
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    try {
        char buffer[64 * 1024];
        for (;;) {
            std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
            out.append(buffer, n);
            // A short count means the end or an error, and ferror below tells which. A file of
            // exactly 64 KiB takes a second read that returns 0.
            if (n < sizeof buffer) {
                break;
            }
        }
    } catch (const std::exception& e) {
        out.clear();
        error = "cannot read " + path + ": " + e.what();
        return false;
    }
    if (std::ferror(file.get())) {
        out.clear();
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace engine::web
