/*
 * Lists a source folder, checks each relative path and turns the files into package rows with
 * digest, size and storage path. Files below "bundles/" are only noted during the scan; after it,
 * BundleBuilder builds them and appends its own rows. HashIdOf then condenses the finished rows
 * into one digest, so it has to be called after Scan.
 */
#include "PackSource.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "BundleBuilder.h"
#include "content/FileDigest.h"
#include "content/SafePath.h"

namespace fs = std::filesystem;

namespace {

// Written by the packer itself; a source file of the same name would be overwritten.
bool IsReservedName(const std::string& relative) {
    // Matches complete relative paths, so only top-level files are reserved; "lua/index" is still
    // packed.
    return relative == "check" || relative == "index" || relative == "pack";
}

} // namespace

bool PackSource::Scan(const std::string& sourceFolder, std::vector<PackFile>& files, std::string& error) {
    std::error_code ec;
    const fs::path root = fs::absolute(sourceFolder, ec).lexically_normal();
    if (ec || !fs::is_directory(root, ec)) {
        error = "not a folder: " + sourceFolder;
        return false;
    }
    std::vector<std::string> relatives;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            relatives.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    if (ec) {
        error = "cannot read " + root.string() + ": " + ec.message();
        return false;
    }
    // The row order feeds HashIdOf, so it must not depend on how the file system lists the folder.
    std::sort(relatives.begin(), relatives.end());

    bool bundlesSeen = false;
    for (const std::string& rel : relatives) {
        if (const std::string why = Brimwork::SafePath::Check(rel); !why.empty()) {
            error = "cannot pack \"" + rel + "\": " + why;
            return false;
        }
        if (IsReservedName(rel)) {
            std::cerr << "vkta-pack: skipping " << rel << ": the packer writes this file itself\n";
            continue;
        }
        if (rel.starts_with("bundles/")) {
            bundlesSeen = true;
            // The raw sources get no rows of their own, but their paths have passed the check
            // above.
            continue;
        }
        const std::string path = (root / rel).string();
        const std::optional<std::string> md5 = Brimwork::FileDigest::Md5File(path);
        if (!md5) {
            error = "cannot read " + path;
            return false;
        }
        PackFile file;
        file.sourcePath = path;
        file.row.Name = fs::path(rel).filename().string();
        file.row.Md5 = *md5;
        file.row.Url = rel;
        file.row.Size = static_cast<int64_t>(fs::file_size(path, ec));
        if (ec) {
            error = "cannot read " + path + ": " + ec.message();
            return false;
        }
        if (rel.starts_with("lua/")) {
            // With this scheme, two scripts of equal content and extension share one stored file,
            // while each keeps its own row and Url.
            file.row.UnpackUrl = "script/" + *md5 + fs::path(rel).extension().string();
        } else {
            file.row.UnpackUrl = rel;
        }
        files.push_back(std::move(file));
    }
    if (bundlesSeen) {
        return BundleBuilder::Build((root / "bundles").string(), files, error);
    }
    return true;
}

std::string PackSource::HashIdOf(const std::vector<PackFile>& files) {
    std::string manifest;
    for (const PackFile& f : files) {
        // The order of rows matters to the result. Source paths are left out, so the same content
        // packed from another folder, or through another staging folder, gives the same id.
        manifest += f.row.Url + '\t' + f.row.UnpackUrl + '\t' + f.row.Md5 + '\n';
    }
    return Brimwork::FileDigest::Md5Hex(manifest);
}
