/*
 * Keeps fog and ambient light in one static struct that every getter and setter reaches through
 * State(). The first access registers Reset as an engine reset hook, so values set for one engine
 * do not carry over to the next.
 */
#include "engine/render/RenderSettings.h"

#include <mutex>

#include "engine/core/Engine.h"

namespace engine {
namespace {
// The initialisers here are the single source of the defaults: Reset assigns a fresh RenderState,
// so a new field needs only its initialiser to be reset too.
struct RenderState {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    float fogDensity = 0.01f;
    AmbientMode ambientMode = AmbientMode::Skybox;
    // Also serves as the flat ambient colour, so setAmbientLight and setAmbientSkyColor overwrite
    // each other.
    Color sky{0.212f, 0.227f, 0.259f, 1.0f};
    Color equator{0.114f, 0.125f, 0.133f, 1.0f};
    Color ground{0.047f, 0.043f, 0.035f, 1.0f};
    float ambientIntensity = 1.0f;
};

RenderState& State() {
    static RenderState state;
    static std::once_flag hook;
    // call_once protects only the hook's registration. The fields have no lock, so access from
    // several threads needs ordering by the callers.
    std::call_once(hook, [] { Engine::AddResetHook([] { RenderSettings::Reset(); }); });
    return state;
}
} // namespace

bool RenderSettings::fog() {
    return State().fog;
}
void RenderSettings::setFog(bool on) {
    State().fog = on;
}
FogMode RenderSettings::fogMode() {
    return State().fogMode;
}
void RenderSettings::setFogMode(FogMode mode) {
    State().fogMode = mode;
}
Color RenderSettings::fogColor() {
    return State().fogColor;
}
void RenderSettings::setFogColor(Color c) {
    State().fogColor = c;
}
float RenderSettings::fogStartDistance() {
    return State().fogStart;
}
// Stored without comparison to the end distance; the two can be set in either order.
void RenderSettings::setFogStartDistance(float d) {
    State().fogStart = d;
}
float RenderSettings::fogEndDistance() {
    return State().fogEnd;
}
void RenderSettings::setFogEndDistance(float d) {
    State().fogEnd = d;
}
float RenderSettings::fogDensity() {
    return State().fogDensity;
}
void RenderSettings::setFogDensity(float d) {
    State().fogDensity = d;
}
AmbientMode RenderSettings::ambientMode() {
    return State().ambientMode;
}
void RenderSettings::setAmbientMode(AmbientMode mode) {
    State().ambientMode = mode;
}
Color RenderSettings::ambientSkyColor() {
    return State().sky;
}
void RenderSettings::setAmbientSkyColor(Color c) {
    State().sky = c;
}
Color RenderSettings::ambientEquatorColor() {
    return State().equator;
}
void RenderSettings::setAmbientEquatorColor(Color c) {
    State().equator = c;
}
Color RenderSettings::ambientGroundColor() {
    return State().ground;
}
void RenderSettings::setAmbientGroundColor(Color c) {
    State().ground = c;
}
float RenderSettings::ambientIntensity() {
    return State().ambientIntensity;
}
void RenderSettings::setAmbientIntensity(float v) {
    State().ambientIntensity = v;
}

void RenderSettings::Reset() {
    State() = RenderState{};
}

} // namespace engine
