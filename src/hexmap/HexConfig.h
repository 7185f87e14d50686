#pragma once
// Static geometry of a cell: radii, heights, chunk size, the corner table and the world position of
// cell (0, 0). The constants are fixed; offsetX, offsetZ, corners and teamColors are class-wide
// values the scripts may replace, and every conversion reads their current value.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "hexmap/HexCorner.h"
#include "hexmap/HexDir.h"

namespace Ostrel {

class ObjectProperty;

class HexConfig {
public:
    HexConfig() = default; // nothing makes one; the scripts only reach the statics

    // `or` is an operator keyword in C++, hence the trailing underscore.
    static constexpr float or_ = 10.0f;
    static constexpr float sqrt3 = 1.7320508f;
    static constexpr float rate = 0.8660254f;
    static constexpr float ir = 8.660254f;
    static constexpr float bir = 0.25f;
    static constexpr float bor = 0.28867513f;
    static constexpr float landHeight = 3.0f;
    static constexpr float waterHeight = 1.8f;
    static constexpr float elevationStep = 4.0f;
    static constexpr float elevationHeightMax = 11.0f;
    static constexpr float expectMountainHeight = 7.8f;
    static constexpr int varianceDepth = 6;
    static constexpr int chunkWidth = 4;
    static constexpr int chunkHeight = 4;
    static constexpr float cliffPadding = 0.3f;
    static constexpr float mountainPadding = 0.3f;
    static constexpr float heightMax = 50.0f;
    static constexpr float heightSize = 34.641014f;
    static constexpr float padding = 8.660254f;
    static constexpr float coastFactor = 0.15f;
    static constexpr float landFactor = 0.85f;
    static constexpr float highlandFactor = 0.8f;

    // Distance between neighbouring columns (2 x inner radius) and rows (1.5 x outer radius).
    static constexpr float columnStep = 17.320507f;
    static constexpr float rowStep = 15.0f;

    // Class-wide values, writable. An engine's teardown puts them back to the built-in ones.
    static float& offsetX();
    static float& offsetZ();
    // Indexed by HexCorner, north repeated at index 6.
    static std::vector<engine::Vec3>& corners();
    // Indexed by team number 0 to 4.
    static std::vector<engine::Color>& teamColors();
    static void ResetStatics();

    // Corner offsets from a cell centre. An index outside the table throws std::out_of_range.
    static engine::Vec3 GetCorner(int c);
    static engine::Vec3 GetFirstCorner(HexDir direction);
    static engine::Vec3 GetSecondCorner(HexDir direction);
    static engine::Vec3 GetPrevCorner(HexDir direction);
    static engine::Vec3 GetFirstCoastCorner(HexDir direction);
    static engine::Vec3 GetPrevCoastCorner(HexDir direction);
    static engine::Vec3 GetFirstHighLandCorner(HexDir direction);
    static engine::Vec3 GetSecondHighLandCorner(HexDir direction);

    // The model and base-piece template names of a building type; `property` (may be null) picks
    // the village's second look, `theme` 3 the second set of base pieces. A type outside the
    // table gets the city's.
    static std::vector<std::string> GetBuildingPath(int32_t buildID, const ObjectProperty* property, int32_t theme);
};

} // namespace Ostrel
