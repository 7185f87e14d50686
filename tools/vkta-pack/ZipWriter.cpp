/*
 * Collects the files into a temporary archive beside the target, named with the process id, and
 * moves it over the final path only once libzip has written it, so a failed run leaves an earlier
 * zip as it was.
 */
#include "ZipWriter.h"

#include <filesystem>
#include <set>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

bool ZipWriter::Write(const std::string& zipPath,
                      const std::vector<std::pair<std::string, std::string>>& entries, std::string& error) {
    const std::string temp = zipPath + ".part-" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove(temp, ec);
    int zerr = 0;
    zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        error = "cannot create " + zipPath + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    std::set<std::string> added;
    for (const auto& [name, source] : entries) {
        const std::string entry = "assets/" + name;
        if (!added.insert(entry).second) {
            continue; // scripts with equal content share one stored file
        }
        // Only the path is recorded here; libzip reads the files during zip_close, so they must
        // stay in place until then. A length of -1 means up to the end of the file.
        zip_source_t* src = zip_source_file(zip, source.c_str(), 0, -1);
        if (!src || zip_file_add(zip, entry.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            error = "cannot add " + entry + " to " + zipPath + ": " + zip_strerror(zip);
            // A successful add hands the source to the archive, so it is freed here only when the
            // add failed.
            if (src) {
                zip_source_free(src);
            }
            zip_discard(zip);
            fs::remove(temp, ec);
            return false;
        }
    }
    if (zip_close(zip) < 0) {
        error = "cannot write " + zipPath + ": " + zip_strerror(zip);
        // A failed zip_close leaves the handle open, so it still has to be discarded, after its
        // error text is read.
        zip_discard(zip);
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, zipPath, ec);
    if (ec) {
        error = "cannot rename into " + zipPath + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}
