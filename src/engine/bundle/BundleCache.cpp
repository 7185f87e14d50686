/*
 * Fetches bundles on the worker thread and keeps their bytes in one process-wide store, where a
 * list holds the order of use and a map finds entries by address. Fetch posts FetchJob, which
 * looks up or reads the bytes, tests the checksum, opens the archive, stores the bytes if that
 * worked and finishes the request. Callers and worker share the store, so each access takes its
 * mutex.
 */
#include "engine/bundle/BundleCache.h"

#include <array>
#include <list>
#include <mutex>
#include <unordered_map>

#include "engine/bundle/AssetBundleCreateRequest.h"
#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleWorker.h"
#include "engine/core/Engine.h"
#include "engine/web/Http.h"

namespace engine {
namespace {

struct Cached {
    Hash128 hash;
    std::shared_ptr<const std::string> bytes;
};

// Evict and Trim take no lock: the caller must hold the mutex. `bytes` is the sum of the sizes in
// byUrl, and each map entry owns one node of `order`.
struct State {
    std::mutex mutex;
    std::list<std::string> order; // most recent first
    std::unordered_map<std::string, std::pair<Cached, std::list<std::string>::iterator>> byUrl;
    std::size_t bytes = 0;
    std::size_t budget = std::size_t(512) << 20;

    void Evict(const std::string& url) {
        auto it = byUrl.find(url);
        if (it != byUrl.end()) {
            bytes -= it->second.first.bytes->size();
            // Trim passes a reference to this very list node, so `url` is dead after this erase;
            // the map entry goes by iterator, not by key.
            order.erase(it->second.second);
            byUrl.erase(it);
        }
    }
    void Trim() {
        while (bytes > budget && !order.empty()) {
            Evict(order.back());
        }
    }
};

State& S() {
    static State s;
    static const bool hooked = [] {
        // Each engine starts with an empty cache, like a fresh install.
        Engine::AddResetHook([] { BundleCache::Clear(); });
        return true;
    }();
    (void)hooked;
    return s;
}

std::shared_ptr<const std::string> Lookup(const std::string& url, const Hash128& hash) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.byUrl.find(url);
    if (it == s.byUrl.end()) {
        return nullptr;
    }
    if (!(it->second.first.hash == hash)) {
        s.Evict(url); // the content changed: the old bytes are of no further use
        return nullptr;
    }
    // splice relinks the node without copying, so the iterator kept in the map stays valid.
    s.order.splice(s.order.begin(), s.order, it->second.second);
    return it->second.first.bytes;
}

void Store(const std::string& url, const Hash128& hash, std::shared_ptr<const std::string> bytes) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The old entry goes first, since emplace would not replace an existing key.
    s.Evict(url);
    if (bytes->size() > s.budget) {
        return;
    }
    s.order.push_front(url);
    // Counted before the move below empties `bytes`. With 500 MiB held and 20 MiB added, 520
    // exceeds the default 512, so Trim drops from the back; the new entry fits alone and stays.
    s.bytes += bytes->size();
    s.byUrl.emplace(url, std::make_pair(Cached{hash, std::move(bytes)}, s.order.begin()));
    s.Trim();
}

void FetchJob(const std::weak_ptr<AssetBundleCreateRequest>& weak, const std::string& url, Hash128 hash,
              uint32_t crc, bool useCache) {
    if (weak.expired()) {
        return;
    }
    std::shared_ptr<const std::string> bytes = useCache ? Lookup(url, hash) : nullptr;
    std::string error;
    if (!bytes) {
        web::HttpResult r = web::Http::GetBytes(url);
        if (!r.ok) {
            error = "cannot read " + url + ": " + r.error;
        } else {
            bytes = std::make_shared<const std::string>(std::move(r.body));
        }
    }
    // Cached bytes are tested too, since this caller may pass another crc than the one that stored
    // them.
    if (bytes && crc != 0 && BundleCache::Crc32(*bytes) != crc) {
        error = "checksum mismatch for " + url;
        bytes.reset();
    }
    std::shared_ptr<BundleArchive> archive;
    if (bytes) {
        archive = BundleArchive::Open(bytes, error);
        if (!archive) {
            error = url + ": " + error;
        } else if (useCache) {
            // Stored only once opened, so bytes that are no bundle stay out of the cache.
            Store(url, hash, bytes);
        }
    }
    if (auto req = weak.lock()) {
        req->Finish(std::move(archive), std::move(error));
    }
}

} // namespace

std::shared_ptr<AssetBundleCreateRequest> BundleCache::Fetch(const std::string& url, Hash128 hash,
                                                             uint32_t crc) {
    auto req = std::make_shared<AssetBundleCreateRequest>(url);
    std::weak_ptr<AssetBundleCreateRequest> weak = req;
    const bool useCache = hash.isValid();
    // The job holds only a weak pointer, so dropping the request lets a queued job end before it
    // reads anything.
    BundleWorker::Post([weak, url, hash, crc, useCache] { FetchJob(weak, url, hash, crc, useCache); });
    return req;
}

std::shared_ptr<AssetBundleCreateRequest> BundleCache::Download(const std::string& url) {
    return Fetch(url, Hash128(), 0);
}

bool BundleCache::IsCached(const std::string& url, Hash128 hash) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.byUrl.find(url);
    return it != s.byUrl.end() && it->second.first.hash == hash;
}

std::size_t BundleCache::cachedBytes() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().bytes;
}

void BundleCache::SetBudget(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().budget = bytes;
    S().Trim();
}

void BundleCache::Clear() {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().byUrl.clear();
    S().order.clear();
    S().bytes = 0;
}

// Table-driven, one byte per step. For table entry 128, seven shifts bring the value down to 1 and
// the eighth gives 0xEDB88320. Empty input gives 0.
uint32_t BundleCache::Crc32(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

} // namespace engine
