#pragma once
// The bundle cache: bundle bytes fetched by address and content hash, kept in memory within a byte
// budget (least recently used first out), so a bundle whose hash has not changed is not read again
// from its source. Fetches go through the web layer (http, https, "file://" and "jar:file://"
// addresses) on the bundle worker thread. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/bundle/Hash128.h"

namespace engine {

class AssetBundleCreateRequest;

class BundleCache {
public:
    // A zero hash fetches without caching. `crc` (CRC-32 of the bundle bytes) 0 skips the test.
    static std::shared_ptr<AssetBundleCreateRequest> Fetch(const std::string& url, Hash128 hash,
                                                           uint32_t crc);
    // A plain read of the address (no cache), opened as a bundle.
    static std::shared_ptr<AssetBundleCreateRequest> Download(const std::string& url);

    static bool IsCached(const std::string& url, Hash128 hash);
    static std::size_t cachedBytes();
    static void SetBudget(std::size_t bytes);
    static void Clear();

    static uint32_t Crc32(const std::string& bytes);
};

} // namespace engine
