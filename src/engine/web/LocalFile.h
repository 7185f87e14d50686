#pragma once
// The loader of local "file://" addresses. The host builds them as "file:///" followed by an absolute
// path (so "file:////home/..." is normal); they are read here and never handed to libcurl. The
// asynchronous form is WebRequest::Get with such an address.
#include <string>
#include <string_view>

namespace engine::web {

class LocalFile {
public:
    static bool IsFileUrl(const std::string& url);
    // "file:///abs/path", "file:////abs/path" and "file://localhost/abs/path" give "/abs/path". Empty
    // when the address is not a local file address (another host, no path). No percent-decoding: the
    // host puts paths in unchanged.
    static std::string PathOf(const std::string& url);
    // Reads the whole file the address names. False with the reason on failure.
    static bool Read(const std::string& url, std::string& out, std::string& error);
    // Reads a whole file by its path.
    static bool ReadPath(const std::string& path, std::string& out, std::string& error);
    // Whether `text` starts with `prefix` (given in lower case), ignoring ASCII case: address
    // schemes and host names are case-insensitive.
    static bool StartsWithNoCase(const std::string& text, std::string_view prefix);
};

} // namespace engine::web
