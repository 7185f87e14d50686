#pragma once
// Builds asset bundles and the manifest bundle "bundles" from a source folder: one sub-folder per
// bundle, named after the bundle ("fonts.zh_cn" for the variant "zh_cn" of "fonts"; names are
// lower-cased). Each file becomes one asset (engine/bundle/AssetFileKinds.h); an optional
// "bundle.json" in the folder gives {"name": "ui/prefabs-hero", "dependencies": ["fonts"]} for a
// nested name or dependencies the packer cannot see. Dependencies are otherwise read from the
// {"asset", "bundle"} references of the JSON payloads; a dependency on a bundle with variants
// names its first variant. The same sources always give the same bytes and hashes.
#include <string>
#include <vector>

#include "PackFile.h"

class BundleBuilder {
public:
    struct Built {
        std::string name; // full bundle name, "bundles" for the manifest (last)
        std::string path; // where it was written
    };

    // Writes every bundle to `outFolder`/<name> and the manifest to `outFolder`/bundles.
    static bool BuildFolder(const std::string& sourceFolder, const std::string& outFolder,
                            std::vector<Built>& built, std::string& error);

    // For the package: builds into a staging folder and adds each file with its index row
    // (Url and UnpackUrl "bundles/<name>") to `files`, the manifest last.
    static bool Build(const std::string& bundlesSourceFolder, std::vector<PackFile>& files,
                      std::string& error);
};
