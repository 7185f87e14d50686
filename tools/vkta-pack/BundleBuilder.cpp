#include "BundleBuilder.h"

#include <iostream>

bool BundleBuilder::Build(const std::string& bundlesSourceFolder, std::vector<PackFile>& files,
                          std::string& error) {
    // Hook: build each bundle into a staging folder and append PackFile{staged path, row with
    // Url/UnpackUrl "bundles/<name>"} to `files`, the manifest bundle "bundles" last.
    (void)files;
    (void)error;
    std::cerr << "vkta-pack: skipping bundle sources in " << bundlesSourceFolder
              << ": bundle building is not available yet\n";
    return true;
}
