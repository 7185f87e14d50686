/*
 * Keeps the replaceable hexagon geometry and team colours in one lazily built object and derives a
 * cell's corner vectors from it. The accessors hand out references into that object and the corner
 * functions read it through At, so a changed table takes effect on the next call. GetBuildingPath
 * stands apart: it uses none of that state and only maps a building type to template names.
 */
#include "hexmap/HexConfig.h"

#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "hexmap/HexDirExtensions.h"
#include "hexmap/ObjectProperty.h"

namespace Ostrel {

namespace {

struct Statics {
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

// The first call builds the object and registers the reset hook; the local static makes that
// happen once. The object is not deleted, so references to its members stay usable until exit.
Statics& S() {
    static Statics* s = [] {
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
    // Assigns over the existing object instead of allocating another, so references from offsetX()
    // or corners() stay valid and now show the built-in values. References to single vector
    // elements do not survive this.
    S() = Statics();
}

engine::Vec3 HexConfig::GetCorner(int c) {
    return At(c);
}
engine::Vec3 HexConfig::GetFirstCorner(HexDir direction) {
    return At(I(direction));
}
engine::Vec3 HexConfig::GetSecondCorner(HexDir direction) {
    // NW goes back to 0 explicitly and so does not need the repeated entry at index 6. E, for
    // instance, gives corner 2.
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
    // There is no wrap here: NW reads index 5 + 1 = 6, so a replacement table without a seventh
    // entry makes At throw. The built-in north corner (0, 0, 10) becomes (0, 0, 8).
    return At(I(direction) + 1) * highlandFactor;
}

std::vector<std::string> HexConfig::GetBuildingPath(int32_t buildID, const ObjectProperty* property, int32_t theme) {
    const bool alt = theme == 3;
    // Fixes the shape of the result: two strings, the model first and the base piece second.
    const auto pick = [alt](const char* model, const char* base, const char* altBase) {
        return std::vector<std::string>{model, alt ? altBase : base};
    };
    switch (buildID) {
    case 2:
        if (property && property->modelType == 1) {
            return pick("VillageModel", "Default_city_2_2", "Default_city_2_4");
        }
        return pick("VillageModel", "Default_city_2_1", "Default_city_2_3");
    case 3:
        return pick("BridgeModel", "Default_woodbirdge_1_1", "Default_woodbirdge_1_3");
    case 4:
        return pick("PassModel", "Default_city_3_1", "Default_city_3_2");
    case 5:
        return pick("CommonModel", "Bartizan_1", "Bartizan_2");
    case 6:
        return pick("CommonModel", "Resist_1", "Resist_2");
    case 7:
        return pick("CommonModel", "Food_1", "Food_2");
    case 8:
        return pick("CommonModel", "Mine_1", "Mine_1");
    default:
        return pick("TownModel", "Default_city_1_1", "Default_city_1_2");
    }
}

} // namespace Ostrel
