/*
 * Opens a zip archive held in memory, checks its asset table in full, and then reads entries on
 * demand. Open builds the list of assets and an index from names to positions in it; Find turns a
 * name into positions and Read turns a position into a payload. The methods here leave the table
 * unchanged after Open, but reads share one zip handle, so they take turns under a mutex.
 */
#include "engine/bundle/BundleArchive.h"

#include <zip.h>

#include <algorithm>

#include "engine/serial/JsonInteger.h"
#include "nlohmann/json.hpp"

namespace engine {
namespace {

// The caller must hold the mutex or, as in Open, be the only user of the handle. A failed read
// empties out, while a failure before the buffer is sized leaves it as it was.
bool ReadLocked(zip_t* zip, const std::string& entry, std::string& out, std::string& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, entry.c_str(), ZIP_FL_ENC_UTF_8, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = "no entry \"" + entry + "\"";
        return false;
    }
    // Checked before the buffer is allocated, so a huge declared size costs no memory.
    if (st.size > BundleFormat::kMaxEntryBytes) {
        error = "entry \"" + entry + "\" is too large";
        return false;
    }
    zip_file_t* f = zip_fopen_index(zip, st.index, 0);
    if (!f) {
        error = "cannot open entry \"" + entry + "\": " + zip_strerror(zip);
        return false;
    }
    out.assign(static_cast<size_t>(st.size), '\0');
    zip_uint64_t done = 0;
    // One call may deliver less than was asked for, so reading goes on until the declared size is
    // reached or a call gives nothing.
    while (done < st.size) {
        const zip_int64_t n = zip_fread(f, out.data() + done, st.size - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<zip_uint64_t>(n);
    }
    // A short or failed read (bad data, CRC mismatch) is an error, not a shorter payload.
    char extra;
    // Asks for one byte past the declared size. An entry declared as 10 bytes that yields an 11th
    // is refused, and reaching the end is also what makes libzip compare the checksum.
    const bool overrun = done == st.size && zip_fread(f, &extra, 1) > 0;
    const bool ok = done == st.size && !overrun && zip_error_code_zip(zip_file_get_error(f)) == ZIP_ER_OK;
    if (!ok) {
        // The message belongs to the open entry, so it is taken before zip_fclose frees it.
        error = "cannot read entry \"" + entry + "\": " + zip_file_strerror(f);
    }
    zip_fclose(f);
    if (!ok) {
        out.clear();
    }
    return ok;
}

} // namespace

// Closes the handle without writing. The bytes it reads from are a member, so they are still alive
// at this point.
BundleArchive::~BundleArchive() {
    if (zip_) {
        zip_discard(zip_);
    }
}

std::shared_ptr<BundleArchive> BundleArchive::Open(std::shared_ptr<const std::string> bytes,
                                                   std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "empty bundle data";
        return nullptr;
    }
    if (bytes->size() > BundleFormat::kMaxArchiveBytes) {
        error = "bundle data too large";
        return nullptr;
    }
    std::shared_ptr<BundleArchive> a(new BundleArchive());
    // Stored first because the zip source below points into these bytes without copying them; they
    // must live as long as the handle.
    a->bytes_ = std::move(bytes);
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* src = zip_source_buffer_create(a->bytes_->data(), a->bytes_->size(), 0, &zerr);
    if (!src) {
        error = std::string("cannot read bundle data: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return nullptr;
    }
    a->zip_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!a->zip_) {
        error = std::string("not a bundle archive: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        // A failed open leaves the source with the caller. After a successful one the archive owns
        // it, so it must not be freed here.
        zip_source_free(src);
        return nullptr;
    }
    zip_error_fini(&zerr);

    std::string table;
    if (!ReadLocked(a->zip_, BundleFormat::kAssetsEntry, table, error)) {
        error = "bundle without a readable asset table: " + error;
        return nullptr;
    }
    using Json = nlohmann::json;
    Json j = Json::parse(table, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "malformed asset table";
        return nullptr;
    }
    // An absent format is accepted, as is any integer up to kVersion; a larger number or another
    // type is refused.
    if (auto f = j.find("format");
        f != j.end() && !JsonInteger(*f, INT64_MIN, BundleFormat::kVersion)) {
        error = "unsupported bundle format";
        return nullptr;
    }
    if (auto n = j.find("name"); n != j.end()) {
        if (!n->is_string()) {
            error = "malformed asset table: name";
            return nullptr;
        }
        a->name_ = n->get<std::string>();
    }
    auto list = j.find("assets");
    if (list == j.end() || !list->is_array() || list->size() > BundleFormat::kMaxAssets) {
        error = "malformed asset table: assets";
        return nullptr;
    }
    for (const Json& e : *list) {
        // Reads one text field and returns false if the entry is malformed. A required field must
        // be present and not empty; an optional one may be either, but still has to be a text.
        auto text = [&](const char* key, bool required, std::string& out) {
            auto it = e.is_object() ? e.find(key) : e.end();
            if (!e.is_object() || it == e.end()) {
                return !required && e.is_object();
            }
            if (!it->is_string()) {
                return false;
            }
            out = it->get<std::string>();
            return !required || !out.empty();
        };
        BundleAssetEntry entry;
        if (!text("name", true, entry.name) || !text("type", true, entry.type) ||
            !text("entry", true, entry.entry) || !text("file", false, entry.file)) {
            error = "malformed asset table entry";
            return nullptr;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // Looked up now so that a table naming a missing entry fails in Open, not at some later
        // Read.
        if (zip_stat(a->zip_, entry.entry.c_str(), ZIP_FL_ENC_UTF_8, &st) != 0) {
            error = "asset \"" + entry.name + "\" names a missing entry";
            return nullptr;
        }
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > BundleFormat::kMaxEntryBytes) {
            error = "asset \"" + entry.name + "\" is too large";
            return nullptr;
        }
        const size_t index = a->assets_.size();
        a->byName_.emplace(entry.name, index);
        // The file name serves as a second key. It is skipped when equal to the name, which would
        // list the same position twice.
        if (!entry.file.empty() && entry.file != entry.name) {
            a->byName_.emplace(entry.file, index);
        }
        a->assets_.push_back(std::move(entry));
    }
    return a;
}

// Several assets may share a name: if positions 3 and 0 are both "Hero", the result is 0, 3, in
// table order. An unknown name gives an empty list.
std::vector<size_t> BundleArchive::Find(const std::string& name) const {
    std::vector<size_t> out;
    auto [lo, hi] = byName_.equal_range(name);
    for (auto it = lo; it != hi; ++it) {
        out.push_back(it->second);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool BundleArchive::Read(size_t index, std::string& out, std::string& error) const {
    if (index >= assets_.size()) {
        error = "no such asset";
        return false;
    }
    return ReadEntry(assets_[index].entry, out, error);
}

bool BundleArchive::ReadEntry(const std::string& entry, std::string& out, std::string& error) const {
    // A zip handle must not be used by two threads at once, so the whole read happens under the
    // lock.
    std::lock_guard<std::mutex> lock(mutex_);
    return ReadLocked(zip_, entry, out, error);
}

} // namespace engine
