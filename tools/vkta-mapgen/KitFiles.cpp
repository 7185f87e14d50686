/*
 * Writes or copies files below a root folder through AtomicFile and records each success by its
 * relative path. A failure throws before anything is recorded, so the list holds no file that did
 * not arrive.
 */
#include "KitFiles.h"

#include <stdexcept>

#include "content/AtomicFile.h"

namespace mapgen {

void KitFiles::Write(const std::filesystem::path& relative, const std::string& bytes) {
    const std::filesystem::path path = root_ / relative;
    std::error_code ec;
    // The result in `ec` is not examined: a folder that cannot be made shows up as the failed
    // write below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    if (!Brimwork::AtomicFile::Write(path.string(), bytes, &error)) {
        throw std::runtime_error("cannot write " + path.string() + ": " + error);
    }
    written_.push_back(relative.generic_string());
}

void KitFiles::Copy(const std::filesystem::path& fromRelative, const std::filesystem::path& toRelative) {
    const std::filesystem::path to = root_ / toRelative;
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    std::string error;
    if (!Brimwork::AtomicFile::Copy((root_ / fromRelative).string(), to.string(), &error)) {
        throw std::runtime_error("cannot copy " + (root_ / fromRelative).string() + ": " + error);
    }
    // Only the target is listed, with forward slashes on every platform.
    written_.push_back(toRelative.generic_string());
}

} // namespace mapgen
