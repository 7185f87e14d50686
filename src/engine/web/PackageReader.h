#pragma once
// Reads files of the application package: either a plain path in the package folder, or, as on
// Android, "jar:file://<archive>!/<entry>" (for example ".../app.apk!/assets/check"), read from the
// zip archive. Each archive is opened once and kept open (reopened when the file changes). Entry
// names and paths may not climb out with "..". Callable from any thread.
#include "engine/web/PackageRequest.h"

#include <memory>
#include <string>

namespace engine::web {

class PackageReader {
public:
    static bool IsJarUrl(const std::string& address);
    // Splits a "jar:file://" address into the archive path and the entry name. False when malformed.
    static bool SplitJarUrl(const std::string& address, std::string& archivePath, std::string& entry);

    // Reads the whole file. False with the reason (missing file or entry, refused name, bad archive).
    static bool ReadAll(const std::string& address, std::string& out, std::string& error);
    // Whether the file (or archive entry) exists and is not a folder.
    static bool Exists(const std::string& address);
    // Reads on a background thread.
    static std::shared_ptr<PackageRequest> Load(const std::string& address);

    // Closes every cached archive (tests, or after the package file was replaced).
    static void CloseArchives();
};

} // namespace engine::web
