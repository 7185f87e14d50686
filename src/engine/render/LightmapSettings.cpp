/*
 * Holds the baked lighting in one static state object that the accessors reach through State().
 * The first access also registers Reset as an engine reset hook.
 */
#include "engine/render/LightmapSettings.h"

#include <mutex>

#include "engine/assets/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/render/LightProbes.h"

namespace engine {
namespace {
struct LightmapState {
    std::vector<LightmapData> lightmaps;
    LightmapsMode mode = LightmapsMode::NonDirectional;
    std::shared_ptr<LightProbes> probes;
};

LightmapState& State() {
    static LightmapState state;
    static std::once_flag hook;
    std::call_once(hook, [] { Engine::AddResetHook([] { LightmapSettings::Reset(); }); });
    return state;
}
} // namespace

const std::vector<LightmapData>& LightmapSettings::lightmaps() {
    // Refers to the live list, so its contents change with setLightmaps or Reset.
    return State().lightmaps;
}
void LightmapSettings::setLightmaps(std::vector<LightmapData> lightmaps) {
    State().lightmaps = std::move(lightmaps);
}
LightmapsMode LightmapSettings::lightmapsMode() {
    return State().mode;
}
void LightmapSettings::setLightmapsMode(LightmapsMode mode) {
    State().mode = mode;
}
std::shared_ptr<LightProbes> LightmapSettings::lightProbes() {
    return State().probes;
}
void LightmapSettings::setLightProbes(std::shared_ptr<LightProbes> probes) {
    State().probes = std::move(probes);
}

void LightmapSettings::Reset() {
    LightmapState old;
    // The swap installs the defaults first; the old lightmaps and probes are released when old
    // goes out of scope, after the shared state is already clean.
    std::swap(old, State());
}

} // namespace engine
