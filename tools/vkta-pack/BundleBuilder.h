#pragma once
// Builds the asset bundles of a source folder's "bundles/" (one bundle per sub-folder) and the
// manifest bundle "bundles", adding each built file with its index row to the package files.
//
// Not built yet: the bundle format lands with the asset-bundle manager. Until then the sources are
// skipped with a message and the package carries no bundles.
#include <string>
#include <vector>

#include "PackFile.h"

class BundleBuilder {
public:
    static bool Build(const std::string& bundlesSourceFolder, std::vector<PackFile>& files,
                      std::string& error);
};
