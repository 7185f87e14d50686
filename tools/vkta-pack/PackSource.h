#pragma once
// Reads a source folder into package files: "lua/" scripts are indexed under "lua/" + their
// relative path and stored in "script/" under the MD5 of their content plus their extension;
// "bundles/" holds bundle sources (see BundleBuilder); every other file is indexed as it is.
#include <string>
#include <vector>

#include "PackFile.h"

class PackSource {
public:
    // Files in a stable order (sorted by relative path). False with a message when the folder
    // cannot be read or a name cannot be stored safely.
    static bool Scan(const std::string& sourceFolder, std::vector<PackFile>& files, std::string& error);
    // A content version name derived from the rows, used when none is given.
    static std::string HashIdOf(const std::vector<PackFile>& files);
};
