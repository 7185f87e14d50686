/*
 * Reads package files that lie on disk or inside a zip archive. ReadAll and Exists split the
 * address, refuse ".." segments and then go to the disk or to a process-wide cache of open
 * archives; Load runs ReadAll as a posted job and delivers the outcome through the request's
 * Finish. The cache's mutex covers finding and opening an archive, and each archive's own mutex
 * covers the use of its zip handle. The second is taken after the first has been released.
 */
#include "engine/web/PackageReader.h"

#include "engine/web/LocalFile.h"
#include "engine/web/WebWorkers.h"

#include <zip.h>

#include <exception>
#include <filesystem>
#include <map>
#include <mutex>

namespace engine::web {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJarPrefix = "jar:file://";

// A name that climbs out of where it is meant to stay ("a/../../x") is refused outright.
bool ClimbsOut(const std::string& name) {
    // Whole segments are compared, with either slash as separator: "a..b/c" passes, but "a/../b"
    // is refused even though it would stay inside.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (std::string_view(name).substr(start, end - start) == "..") {
            return true;
        }
        // When no separator is left, end is the size and start goes one past it, which ends the
        // loop.
        start = end + 1;
    }
    return false;
}

// One open archive. libzip handles are not safe for concurrent reads, so each has its own lock.
struct Archive {
    zip_t* zip = nullptr;
    // Time and size as they were at opening; OpenArchive compares them with the file to notice
    // that it was replaced.
    fs::file_time_type modified;
    std::uintmax_t size = 0;
    std::mutex mutex;
    ~Archive() {
        if (zip) {
            // Closes without trying to write anything back.
            zip_discard(zip);
        }
    }
};

struct ArchiveCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Archive>> archives;
};

ArchiveCache& Cache() {
    static ArchiveCache* cache = new ArchiveCache(); // never destroyed: background reads may run at exit
    return *cache;
}

// Returns the cached archive while the file's time and size are unchanged, and otherwise opens it
// anew. Both are read before zip_open, so a file replaced in between is kept under its old stamp
// and, if the new one differs, reopened on the next call.
std::shared_ptr<Archive> OpenArchive(const std::string& path, std::string& error) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) {
        error = "package archive not found: " + path;
        return nullptr;
    }
    fs::file_time_type modified = fs::last_write_time(path, ec);
    std::uintmax_t size = fs::file_size(path, ec);

    ArchiveCache& cache = Cache();
    // Held across zip_open so that two threads wanting the same archive do not both open it.
    // Lookups of other archives wait meanwhile.
    std::lock_guard lock(cache.mutex);
    auto found = cache.archives.find(path);
    if (found != cache.archives.end() && found->second->modified == modified && found->second->size == size) {
        return found->second;
    }
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!zip) {
        // zip_open gives only a number; the text comes from this struct and has to be copied into
        // error before zip_error_fini.
        zip_error_t zerr;
        zip_error_init_with_code(&zerr, code);
        error = "cannot open package archive " + path + ": " + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return nullptr;
    }
    auto archive = std::make_shared<Archive>();
    archive->zip = zip;
    archive->modified = modified;
    archive->size = size;
    cache.archives[path] = archive; // a reader of the replaced one keeps it alive until it is done
    return archive;
}

// Finds a file entry; false with the reason when there is none.
bool LocateEntry(Archive& archive, const std::string& archivePath, const std::string& entry,
                 zip_uint64_t& index, zip_uint64_t& size, std::string& error) {
    zip_int64_t found = zip_name_locate(archive.zip, entry.c_str(), 0);
    // A trailing slash marks a directory in a zip, so such a name is refused even when it is
    // found.
    if (found < 0 || (!entry.empty() && entry.back() == '/')) {
        error = "no entry \"" + entry + "\" in package archive " + archivePath;
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // stat.valid tells which fields libzip filled in; ReadEntry sizes its buffer by this size and
    // cannot do without it.
    if (zip_stat_index(archive.zip, static_cast<zip_uint64_t>(found), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        error = "cannot read entry \"" + entry + "\" of " + archivePath + ": " +
                zip_error_strerror(zip_get_error(archive.zip));
        return false;
    }
    index = static_cast<zip_uint64_t>(found);
    size = stat.size;
    return true;
}

bool ReadEntry(const std::string& archivePath, const std::string& entry, std::string& out,
               std::string& error) {
    std::shared_ptr<Archive> archive = OpenArchive(archivePath, error);
    if (!archive) {
        return false;
    }
    // Held to the end because the entry's file and the error texts depend on the handle too. Reads
    // from one archive therefore take turns, while different archives can be read in parallel. The
    // lock is declared after archive, so it is released before the last reference can destroy the
    // mutex.
    std::lock_guard lock(archive->mutex);
    zip_uint64_t index = 0, size = 0;
    if (!LocateEntry(*archive, archivePath, entry, index, size, error)) {
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive->zip, index, 0);
    if (!file) {
        error = "cannot open entry \"" + entry + "\" of " + archivePath + ": " +
                zip_error_strerror(zip_get_error(archive->zip));
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    zip_uint64_t done = 0;
    bool good = true;
    // zip_fread may return less than asked: for 100 bytes, reads of 60 and 40 move done to 60 and
    // then 100. A return of 0 before that means the data ended early and counts as a failure. An
    // empty entry skips the loop and succeeds.
    while (done < size) {
        zip_int64_t n = zip_fread(file, out.data() + done, size - done);
        if (n <= 0) {
            good = false;
            break;
        }
        done += static_cast<zip_uint64_t>(n);
    }
    if (!good) {
        // Fetched before zip_fclose, which frees the file along with its error.
        error = "cannot read entry \"" + entry + "\" of " + archivePath + ": " +
                zip_error_strerror(zip_file_get_error(file));
    }
    zip_fclose(file);
    if (!good) {
        out.clear();
    }
    return good;
}

// Gives an empty string for a file address that names another host, which both callers refuse.
std::string PlainPath(const std::string& address) {
    return LocalFile::IsFileUrl(address) ? LocalFile::PathOf(address) : address;
}

} // namespace

bool PackageReader::IsJarUrl(const std::string& address) {
    return LocalFile::StartsWithNoCase(address, kJarPrefix);
}

bool PackageReader::SplitJarUrl(const std::string& address, std::string& archivePath, std::string& entry) {
    if (!IsJarUrl(address)) {
        return false;
    }
    std::size_t bang = address.find("!/", kJarPrefix.size());
    if (bang == std::string::npos) {
        return false;
    }
    std::string archive =
        LocalFile::PathOf("file://" + address.substr(kJarPrefix.size(), bang - kJarPrefix.size()));
    std::string name = address.substr(bang + 2);
    if (archive.empty() || name.empty() || name[0] == '/') {
        return false;
    }
    archivePath = std::move(archive);
    entry = std::move(name);
    return true;
}

bool PackageReader::ReadAll(const std::string& address, std::string& out, std::string& error) {
    out.clear();
    try {
        if (IsJarUrl(address)) {
            std::string archivePath, entry;
            if (!SplitJarUrl(address, archivePath, entry)) {
                error = "malformed package address: " + address;
                return false;
            }
            if (ClimbsOut(entry) || ClimbsOut(archivePath)) {
                error = "refused package address with \"..\": " + address;
                return false;
            }
            return ReadEntry(archivePath, entry, out, error);
        }
        std::string path = PlainPath(address);
        if (path.empty()) {
            error = "malformed package address: " + address;
            return false;
        }
        if (ClimbsOut(path)) {
            error = "refused package path with \"..\": " + address;
            return false;
        }
        return LocalFile::ReadPath(path, out, error);
    } catch (const std::exception& e) {
        // An entry size too large for memory makes the resize in ReadEntry throw, which ends here.
        out.clear();
        error = "cannot read " + address + ": " + e.what();
        return false;
    }
}

// Looks the entry up without reading its data, and any failure counts as absent. The archive stays
// in the cache, so a ReadAll that follows finds it open.
bool PackageReader::Exists(const std::string& address) {
    try {
        if (IsJarUrl(address)) {
            std::string archivePath, entry, error;
            if (!SplitJarUrl(address, archivePath, entry) || ClimbsOut(entry) || ClimbsOut(archivePath)) {
                return false;
            }
            std::shared_ptr<Archive> archive = OpenArchive(archivePath, error);
            if (!archive) {
                return false;
            }
            std::lock_guard lock(archive->mutex);
            zip_uint64_t index = 0, size = 0;
            return LocateEntry(*archive, archivePath, entry, index, size, error);
        }
        std::string path = PlainPath(address);
        if (path.empty() || ClimbsOut(path)) {
            return false;
        }
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    } catch (...) {
        return false;
    }
}

std::shared_ptr<PackageRequest> PackageReader::Load(const std::string& address) {
    std::shared_ptr<PackageRequest> request = PackageRequest::Make(address);
    // The job holds its own reference, so the request lives until Finish has run even if the
    // caller drops it.
    WebWorkers::Post([request] {
        std::string bytes, error;
        bool ok = ReadAll(request->address(), bytes, error);
        request->Finish(ok, std::move(bytes), std::move(error));
    });
    return request;
}

// Drops only the cache's references: an archive being read stays open until its reader is done,
// and the next read opens the file afresh.
void PackageReader::CloseArchives() {
    ArchiveCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.archives.clear();
}

} // namespace engine::web
