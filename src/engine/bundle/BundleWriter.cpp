/*
 * Collects assets in memory and turns them into a zip archive whose first entry is a JSON table
 * describing the rest. Add fills two parallel vectors, so index i in assets_ and payloads_ is the
 * same asset. Finish writes the table and then the payloads in Add order through AddEntry, closes
 * the archive into a memory source and reads the bytes back from it. It leaves the writer
 * unchanged, so it can be called again after further Adds. WriteFile stores that result on disk.
 */
#include "engine/bundle/BundleWriter.h"

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/AtomicFile.h"
#include "nlohmann/json.hpp"

namespace engine {
namespace {

// 1980-01-01 00:00, the earliest time a zip entry can carry.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;

bool AddEntry(zip_t* zip, const std::string& entry, const std::string& data, std::string& error) {
    // The last argument 0 leaves ownership of the bytes with the caller. libzip reads them only
    // when the archive is closed, so `data` must stay alive and unchanged until then; tableText
    // and payloads_ do.
    zip_source_t* src = zip_source_buffer(zip, data.data(), data.size(), 0);
    if (!src) {
        error = std::string("cannot add ") + entry + ": " + zip_strerror(zip);
        return false;
    }
    const zip_int64_t index = zip_file_add(zip, entry.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        error = std::string("cannot add ") + entry + ": " + zip_strerror(zip);
        // The archive takes over the source only when the add succeeds, so it is freed here and
        // nowhere after.
        zip_source_free(src);
        return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // Time, compression level and file mode are fixed so that they don't vary between runs or
    // machines. The Unix mode sits in the upper 16 bits of the attributes: 0100644 is a regular
    // file, writable by its owner and readable by everyone.
    if (zip_file_set_dostime(zip, i, kDosTime, kDosDate, 0) != 0 ||
        zip_set_file_compression(zip, i, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0) {
        error = std::string("cannot set up ") + entry + ": " + zip_strerror(zip);
        return false;
    }
    return true;
}

} // namespace

bool BundleWriter::Add(const std::string& name, const std::string& type, std::string payload,
                       std::string file, std::string entry) {
    if (file.empty()) {
        file = name;
    }
    if (entry.empty()) {
        entry = file;
    }
    // The table's own entry name is reserved, because Finish adds it itself.
    if (entry == BundleFormat::kAssetsEntry) {
        return false;
    }
    for (const auto& a : assets_) {
        if (a.entry == entry) {
            return false;
        }
    }
    assets_.push_back({name, file, type, entry});
    payloads_.push_back(std::move(payload));
    return true;
}

std::string BundleWriter::Finish(std::string& error) const {
    nlohmann::ordered_json table;
    table["format"] = BundleFormat::kVersion;
    table["name"] = name_;
    table["assets"] = nlohmann::ordered_json::array();
    for (const auto& a : assets_) {
        table["assets"].push_back({{"name", a.name}, {"file", a.file}, {"type", a.type}, {"entry", a.entry}});
    }
    const std::string tableText = table.dump(2) + "\n";

    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!out) {
        error = std::string("cannot make a bundle: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return {};
    }
    // A successful open hands one reference to the archive, which zip_close or zip_discard drops.
    // This second one keeps the buffer readable after the close; if the open fails, both are still
    // ours, hence the two frees.
    zip_source_keep(out);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &zerr);
    if (!zip) {
        error = std::string("cannot make a bundle: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        zip_source_free(out);
        zip_source_free(out);
        return {};
    }
    zip_error_fini(&zerr);
    bool ok = AddEntry(zip, BundleFormat::kAssetsEntry, tableText, error);
    for (size_t i = 0; ok && i < assets_.size(); ++i) {
        ok = AddEntry(zip, assets_[i].entry, payloads_[i], error);
    }
    if (!ok) {
        zip_discard(zip);
        zip_source_free(out);
        return {};
    }
    if (zip_close(zip) != 0) {
        error = std::string("cannot finish the bundle: ") + zip_strerror(zip);
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(zip);
        zip_source_free(out);
        return {};
    }
    std::string bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(out, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(out) == 0) {
        bytes.resize(static_cast<size_t>(st.size));
        zip_int64_t n = st.size ? zip_source_read(out, bytes.data(), st.size) : 0;
        zip_source_close(out);
        if (n != static_cast<zip_int64_t>(st.size)) {
            bytes.clear();
        }
    }
    zip_source_free(out);
    // A finished archive holds at least the table, so empty bytes can only mean failure, and
    // callers may test for that.
    if (bytes.empty()) {
        error = "cannot read back the bundle";
    }
    return bytes;
}

bool BundleWriter::WriteFile(const std::string& path, std::string& error) const {
    const std::string bytes = Finish(error);
    if (bytes.empty()) {
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
    }
    return AtomicFile::Write(path, bytes, &error);
}

} // namespace engine
