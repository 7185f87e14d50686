#pragma once
// What a device holds of each texture and mesh, so every device uploads (or, recording, counts an
// upload) by one rule: on first use, and again when the asset's change stamp moved since its copy
// was sent (Texture2D::uploadCount(), Mesh::version()). An asset at an address another one had
// before is new. It also keeps the frame's counters.
#include <cstdint>
#include <unordered_map>

#include "engine/render/RenderDevice.h"

namespace engine {

class Object;
class Texture2D;

class UploadTracker {
public:
    // True when the copy must be sent now; the upload is then counted and taken as done.
    bool NeedsUpload(const Texture2D& texture);
    bool NeedsUpload(const Mesh& mesh);
    // The device dropped its copy (the asset is gone, or the device made a new one).
    void Forget(const Object& asset) { held_.erase(&asset); }

    void BeginFrame() { counters_ = {}; }
    void CountDraw() { ++counters_.draws; }
    // Pictures sent outside the rule above (a render texture's CPU pixels).
    void CountTextureUpload() { ++counters_.textureUploads; }
    const RenderCounters& counters() const { return counters_; }

private:
    struct Held {
        int instance = 0;
        uint64_t stamp = 0;
    };
    bool Changed(const Object& asset, uint64_t stamp);

    std::unordered_map<const Object*, Held> held_;
    RenderCounters counters_;
};

} // namespace engine
