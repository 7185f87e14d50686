/*
 * Produces the output folder of a content version and, on request, a zip and an update server
 * folder made from it. Prepare checks the options, scans the sources and settles the hash id; the
 * later steps read its result from Prepared. CopyFiles and WriteIndexAndCheck must finish before
 * WriteZip and WriteServer, which take the index from the output folder. Each step returns false
 * with a message, and the first failure ends the run, leaving what was already written.
 */
#include "PackageWriter.h"

#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

#include "IndexWriter.h"
#include "PackSource.h"
#include "ZipWriter.h"
#include "content/AppConst.h"
#include "content/AtomicFile.h"
#include "content/SafePath.h"

namespace fs = std::filesystem;

namespace {

// The update server keeps every content version below this folder.
constexpr const char* kVersionsFolder = "1.60";

struct Prepared {
    std::vector<PackFile> files;
    std::string hashId;
    std::string outFolder; // absolute
};

// True when `folder` is `root` or lies below it.
bool IsWithin(const std::string& folder, const std::string& root) {
    // The added slash keeps siblings apart: "/work/src2" is not within "/work/src", but
    // "/work/src/out" is.
    return folder == root || folder.starts_with(root + "/");
}

std::string AbsoluteFolder(const std::string& path) {
    std::error_code ec;
    std::string out = fs::absolute(path, ec).lexically_normal().generic_string();
    // Normalising keeps a trailing slash, which would spoil the comparison in IsWithin:
    // "/work/src/" becomes "/work/src". The size test preserves the root folder "/".
    while (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

bool Prepare(const PackOptions& o, Prepared& p, std::string& error) {
    const std::string source = AbsoluteFolder(o.source);
    // Output below the source folder would be picked up as input by the next scan.
    for (const std::string* target : {&o.out, &o.server}) {
        if (!target->empty() && IsWithin(AbsoluteFolder(*target), source)) {
            error = "the output folder " + *target + " must not lie inside the source folder";
            return false;
        }
    }
    // Checked before the scan, which has to read and hash every source file.
    if (!PackageWriter::IsAppVersion(o.appVersion)) {
        error = "the application version must be three numbers separated by \".\": " + o.appVersion;
        return false;
    }
    if (!PackSource::Scan(o.source, p.files, error)) {
        return false;
    }
    p.hashId = o.hashId.empty() ? PackSource::HashIdOf(p.files) : o.hashId;
    // The id becomes a folder name in WriteServer and a line of the check file, so a given id and
    // a derived one pass the same test.
    if (!Brimwork::SafePath::IsValidHashId(p.hashId)) {
        error = "the hash id may hold only letters, digits, \".\", \"_\" and \"-\": " + p.hashId;
        return false;
    }
    std::error_code ec;
    p.outFolder = AbsoluteFolder(o.out);
    fs::create_directories(p.outFolder, ec);
    if (ec) {
        error = "cannot create " + o.out + ": " + ec.message();
        return false;
    }
    return true;
}

bool CopyFiles(const std::string& folder, const std::vector<PackFile>& files, std::string& error) {
    for (const PackFile& f : files) {
        std::string target;
        std::string why;
        // Joins the folder and the stored path, and refuses a path it does not accept, before
        // anything is created for that file.
        if (!Brimwork::SafePath::Resolve(folder, f.row.UnpackUrl, target, &why)) {
            error = "cannot store " + f.row.UnpackUrl + ": " + why;
            return false;
        }
        std::error_code ec;
        fs::create_directories(fs::path(target).parent_path(), ec);
        if (ec) {
            error = "cannot create the folder of " + target + ": " + ec.message();
            return false;
        }
        if (!Brimwork::AtomicFile::Copy(f.sourcePath, target, &error)) {
            return false;
        }
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> InfoRows(const Prepared& p, const PackOptions& o) {
    return {{"HashId", p.hashId}, {"AppVersion", o.appVersion}};
}

bool WriteIndexAndCheck(const Prepared& p, const PackOptions& o, std::string& error) {
    if (!IndexWriter::Write(p.outFolder + "/index", o.key, p.files, InfoRows(p, o), error)) {
        return false;
    }
    // The check file follows the index, so a failed index write leaves no new check file
    // announcing it.
    return Brimwork::AtomicFile::Write(p.outFolder + "/check", p.hashId + "\n" + o.appVersion + "\n", &error);
}

bool WriteZip(const Prepared& p, const PackOptions& o, std::string& error) {
    std::vector<std::pair<std::string, std::string>> entries;
    // The entries are read from the output folder and not from the sources, so the zip holds the
    // same files as the package.
    entries.emplace_back("check", p.outFolder + "/check");
    entries.emplace_back("index", p.outFolder + "/index");
    for (const PackFile& f : p.files) {
        entries.emplace_back(f.row.UnpackUrl, p.outFolder + "/" + f.row.UnpackUrl);
    }
    std::error_code ec;
    const fs::path zip = fs::absolute(o.zip, ec);
    if (!zip.parent_path().empty()) {
        fs::create_directories(zip.parent_path(), ec);
    }
    return ZipWriter::Write(zip.string(), entries, error);
}

bool WriteServer(const Prepared& p, const PackOptions& o, std::string& error) {
    std::error_code ec;
    const std::string root = AbsoluteFolder(o.server);
    // Each hash id has its own folder, so publishing a new id leaves the files of other versions
    // in place.
    const std::string version = root + "/" + kVersionsFolder + "/" + p.hashId;
    fs::create_directories(version, ec);
    if (ec) {
        error = "cannot create " + version + ": " + ec.message();
        return false;
    }
    // The stored files go in before the index that lists them.
    if (!CopyFiles(version, p.files, error) ||
        !Brimwork::AtomicFile::Copy(p.outFolder + "/index", version + "/index", &error)) {
        return false;
    }
    // The server's version file also says whether the store version is required and where the full
    // application package is.
    const std::string check = p.hashId + "\n" + o.appVersion + "\n" + (o.forceUpdate ? "1" : "0") + "\n" +
                              Brimwork::AppConst::AppUrl() + "\n";
    // Written last: the root check file names the new version only once its files and index are in
    // place.
    return Brimwork::AtomicFile::Write(root + "/check", check, &error);
}

} // namespace

// Splits at the dots and counts the parts. "1.2.3" gives three and passes, "1.2" gives two and
// fails, and "1.2." fails because its last part is empty.
bool PackageWriter::IsAppVersion(const std::string& version) {
    int parts = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        const std::string part =
            version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Nine digits at most keep each number at or below 999999999, which fits a 32-bit signed
        // integer. Signs and spaces are refused, as only digits are allowed.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        ++parts;
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return parts == 3;
}

// Writes just the index and the check file; the content files are not copied, and the zip and
// server options have no effect here.
bool PackageWriter::Index(const PackOptions& options, std::string& error) {
    Prepared p;
    if (!Prepare(options, p, error) || !WriteIndexAndCheck(p, options, error)) {
        return false;
    }
    std::cout << "vkta-pack: index of " << p.files.size() << " files, hash id " << p.hashId << ", in "
              << p.outFolder << "\n";
    return true;
}

bool PackageWriter::Package(const PackOptions& options, std::string& error) {
    Prepared p;
    // The order is fixed by the short-circuit: the files are copied before the index and check
    // file that describe them.
    if (!Prepare(options, p, error) || !CopyFiles(p.outFolder, p.files, error) ||
        !WriteIndexAndCheck(p, options, error)) {
        return false;
    }
    std::cout << "vkta-pack: package of " << p.files.size() << " files, hash id " << p.hashId << ", in "
              << p.outFolder << "\n";
    if (!options.zip.empty()) {
        if (!WriteZip(p, options, error)) {
            return false;
        }
        std::cout << "vkta-pack: zip " << options.zip << "\n";
    }
    if (!options.server.empty()) {
        if (!WriteServer(p, options, error)) {
            return false;
        }
        std::cout << "vkta-pack: update server folder " << options.server << "\n";
    }
    return true;
}
