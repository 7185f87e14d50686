#pragma once
// The scene's baked lighting as process-wide data: the lightmaps by index, the lightmap mode and
// the light probes. Cleared when an engine shuts down.
#include <memory>
#include <vector>

#include "engine/render/LightmapData.h"

namespace engine {

class LightProbes;

enum class LightmapsMode : int { NonDirectional = 0, CombinedDirectional = 1 };

class LightmapSettings {
public:
    LightmapSettings() = delete;

    static const std::vector<LightmapData>& lightmaps();
    // Replaces every earlier lightmap.
    static void setLightmaps(std::vector<LightmapData> lightmaps);
    static LightmapsMode lightmapsMode();
    static void setLightmapsMode(LightmapsMode mode);
    static std::shared_ptr<LightProbes> lightProbes();
    static void setLightProbes(std::shared_ptr<LightProbes> probes);

    static void Reset();
};

} // namespace engine
