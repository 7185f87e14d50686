#pragma once
// The read side of the bundle file (BundleFormat.h): a zip archive held in memory, its asset table
// checked on open. Entries are read on demand. Callable from any thread (one lock per archive);
// nothing here touches engine objects, so archives can be opened off the main thread.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/bundle/BundleFormat.h"

typedef struct zip zip_t;

namespace engine {

class BundleArchive {
public:
    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    // Null, with the reason in `error`, when the bytes are not a bundle: not a zip, no or a broken
    // "assets.json", an asset without a name or type, an entry the archive lacks or that is too large.
    static std::shared_ptr<BundleArchive> Open(std::shared_ptr<const std::string> bytes, std::string& error);

    // The name stored in "assets.json" (may be empty).
    const std::string& name() const { return name_; }
    const std::vector<BundleAssetEntry>& assets() const { return assets_; }
    // Indices of the assets whose name or source file name is `name`, in table order.
    std::vector<size_t> Find(const std::string& name) const;
    size_t byteSize() const { return bytes_->size(); }

    // The whole payload of asset `index`. False with the reason on a read error.
    bool Read(size_t index, std::string& out, std::string& error) const;
    // Any entry by its archive name.
    bool ReadEntry(const std::string& entry, std::string& out, std::string& error) const;

private:
    BundleArchive() = default;

    std::shared_ptr<const std::string> bytes_;
    zip_t* zip_ = nullptr;
    mutable std::mutex mutex_;
    std::string name_;
    std::vector<BundleAssetEntry> assets_;
    std::unordered_multimap<std::string, size_t> byName_;
};

} // namespace engine
