// fuzz-links: vkta_engine
// Bundle bytes from the bundle cache or a file: opening either refuses them with a reason or gives a
// table whose every entry reads back whole or fails cleanly; manifests parse or are refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto archive = engine::BundleArchive::Open(bytes, error);
    if (!archive) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    for (size_t i = 0; i < archive->assets().size(); ++i) {
        const auto& e = archive->assets()[i];
        if (e.name.empty() || e.type.empty() || e.entry.empty()) {
            std::abort();
        }
        std::string out, why;
        if (!archive->Read(i, out, why) && (why.empty() || !out.empty())) {
            std::abort();
        }
        if (out.size() > engine::BundleFormat::kMaxEntryBytes) {
            std::abort();
        }
        if (e.type == engine::BundleFormat::kManifest) {
            std::string merr;
            auto m = engine::AssetBundleManifest::Parse(out, merr);
            if (m) {
                for (const auto& name : m->GetAllAssetBundles()) {
                    (void)m->GetAllDependencies(name);
                }
            }
        }
    }
    return 0;
}
