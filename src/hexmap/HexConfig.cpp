/*
 * Holds the replaceable geometry values and derives corner offsets from them. The accessors hand
 * out references into one lazily made Statics object, and the corner getters read its table
 * through At, which checks the index. A script's change therefore affects the next call, and
 * ResetStatics restores the built-in values.
 */
#include "hexmap/HexConfig.h"

#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "hexmap/HexDirExtensions.h"

namespace Ostrel {

namespace {

struct Statics {
    // These offsets put the west and south extremes of cell (0, 0) 8.66 from the world axes: 17.32
    // - 8.66 and 18.66 - 10.
    float offsetX = 17.320507f;
    float offsetZ = 18.660254f;
    std::vector<engine::Vec3> corners{
        {0.0f, 0.0f, 10.0f},       {8.660254f, 0.0f, 5.0f},  {8.660254f, 0.0f, -5.0f}, {0.0f, 0.0f, -10.0f},
        {-8.660254f, 0.0f, -5.0f}, {-8.660254f, 0.0f, 5.0f}, {0.0f, 0.0f, 10.0f},
    };
    std::vector<engine::Color> teamColors{
        {0.5f, 0.5f, 0.5f, 1.0f},       {0.831f, 0.282f, 0.282f, 1.0f}, {0.282f, 0.5f, 0.8f, 1.0f},
        {0.235f, 0.788f, 0.467f, 1.0f}, {0.733f, 0.235f, 0.788f, 1.0f},
    };
};

Statics& S() {
    static Statics* s = [] {
        // Runs once, on first use, so the reset hook is registered a single time.
        engine::Engine::AddResetHook([] { HexConfig::ResetStatics(); });
        return new Statics();
    }();
    return *s;
}

engine::Vec3 At(int index) {
    const auto& c = S().corners;
    if (index < 0 || static_cast<size_t>(index) >= c.size()) {
        throw std::out_of_range("HexConfig.corners: index " + std::to_string(index) + " out of range");
    }
    return c[static_cast<size_t>(index)];
}

int I(HexDir d) {
    return static_cast<int>(d);
}

} // namespace

float& HexConfig::offsetX() {
    return S().offsetX;
}
float& HexConfig::offsetZ() {
    return S().offsetZ;
}
std::vector<engine::Vec3>& HexConfig::corners() {
    return S().corners;
}
std::vector<engine::Color>& HexConfig::teamColors() {
    return S().teamColors;
}
void HexConfig::ResetStatics() {
    // Assigns into the same object, so references to the two offsets stay valid after a reset.
    S() = Statics();
}

engine::Vec3 HexConfig::GetCorner(int c) {
    return At(c);
}
engine::Vec3 HexConfig::GetFirstCorner(HexDir direction) {
    return At(I(direction));
}
engine::Vec3 HexConfig::GetSecondCorner(HexDir direction) {
    // NW is 5 and wraps to corner 0, so this getter does not need the repeated north entry at
    // index 6.
    return At(direction == HexDir::NW ? 0 : I(direction) + 1);
}
engine::Vec3 HexConfig::GetPrevCorner(HexDir direction) {
    return At(direction == HexDir::NE ? 5 : I(direction) - 1);
}
engine::Vec3 HexConfig::GetFirstCoastCorner(HexDir direction) {
    return At(I(direction)) * landFactor;
}
engine::Vec3 HexConfig::GetPrevCoastCorner(HexDir direction) {
    return At(I(HexDirExtensions::Previous(direction))) * landFactor;
}
engine::Vec3 HexConfig::GetFirstHighLandCorner(HexDir direction) {
    return At(I(direction)) * highlandFactor;
}
engine::Vec3 HexConfig::GetSecondHighLandCorner(HexDir direction) {
    // NW reads index 6 here, so a replaced table must keep the repeated north corner or this
    // throws. For E it takes corner 2, (8.66, 0, -5), and gives (6.93, 0, -4).
    return At(I(direction) + 1) * highlandFactor;
}

} // namespace Ostrel
