#pragma once
// The packer's two jobs. Every file goes to a temporary name and is renamed into place; within a
// folder the indexed files come first, then "index", then "check", so a folder with a "check"
// always has the files that check vouches for.
#include <string>

struct PackOptions {
    std::string source;
    std::string out;
    std::string key;
    std::string hashId;     // empty: derived from the files
    std::string appVersion; // "major.minor.patch"
    std::string zip;        // empty: no zip
    std::string server;     // empty: no update-server folder
    bool forceUpdate = false;
};

class PackageWriter {
public:
    // "index" and "check" of the source folder, written into `out`.
    static bool Index(const PackOptions& options, std::string& error);
    // A package content folder in `out` ("check", "index" and the files at their UnpackUrl), and
    // optionally the zip and the update-server folder.
    static bool Package(const PackOptions& options, std::string& error);

    // Three dot-separated decimal numbers.
    static bool IsAppVersion(const std::string& version);
};
