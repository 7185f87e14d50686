#pragma once
// Builds a bundle file (BundleFormat.h) in memory. The same assets added in the same order give the
// same bytes: entries carry a fixed time stamp and are compressed the same way every time.
#include <string>
#include <vector>

#include "engine/bundle/BundleFormat.h"

namespace engine {

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName) : name_(std::move(bundleName)) {}

    // `entry` defaults to `file`, and `file` to `name`. False when the entry name is taken.
    bool Add(const std::string& name, const std::string& type, std::string payload, std::string file = {},
             std::string entry = {});

    // The archive; empty with the reason in `error` on failure.
    std::string Finish(std::string& error) const;
    // Finish, written to a temporary name beside `path` and renamed into place.
    bool WriteFile(const std::string& path, std::string& error) const;

    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<BundleAssetEntry> assets_;
    std::vector<std::string> payloads_;
};

} // namespace engine
