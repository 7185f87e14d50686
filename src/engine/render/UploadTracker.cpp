/*
 * Decides whether a device's copy of an asset is stale by comparing the recorded instance id and
 * stamp with the current ones. Both NeedsUpload overloads go through Changed and count only when
 * it reports a difference.
 */
#include "engine/render/UploadTracker.h"

#include "engine/assets/Mesh.h"
#include "engine/assets/Texture2D.h"

namespace engine {

bool UploadTracker::Changed(const Object& asset, uint64_t stamp) {
    auto [it, fresh] = held_.try_emplace(&asset, Held{asset.instanceId(), stamp});
    if (!fresh && it->second.instance == asset.instanceId() && it->second.stamp == stamp) {
        return false;
    }
    // Recorded at once, so asking again with the same stamp returns false; a caller that gets true
    // has to send the copy.
    it->second = Held{asset.instanceId(), stamp};
    return true;
}

bool UploadTracker::NeedsUpload(const Texture2D& texture) {
    if (!Changed(texture, static_cast<uint64_t>(texture.uploadCount()))) {
        return false;
    }
    ++counters_.textureUploads;
    return true;
}

bool UploadTracker::NeedsUpload(const Mesh& mesh) {
    if (!Changed(mesh, mesh.version())) {
        return false;
    }
    ++counters_.meshUploads;
    return true;
}

} // namespace engine
