#pragma once
// A map description (content/maps/<Name>.json):
//   {"name": "Demo", "width": 12, "length": 12, "defaultTile": "G", "defaultFowState": "UnExplored",
//    "theme": 0, "conditionTemplate": 0,
//    "tiles": ["GGGD...", ...],      one string per row, north first, one letter per cell:
//                                    G Grass, D Dirt, F Forest, S Desert, O Ocean, M Mountain, H Shoal
//    "elevation": ["..12..", ...],   the same shape, a digit per cell, "." for 0
//    "scenario": "<Scenario>...</Scenario>" or a list of lines}
// Rows are stored south first (row 0 is the southern edge), as the map indexes its cells.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "nlohmann/json.hpp"

namespace mapgen {

// A description the tool cannot build. `sizeError` marks a width or length that is not a positive
// multiple of 4.
class DescriptionError : public std::runtime_error {
public:
    DescriptionError(const std::string& what, bool size = false) : std::runtime_error(what), sizeError(size) {}
    bool sizeError;
};

struct MapDescription {
    std::string name;
    int32_t width = 0;
    int32_t length = 0;
    int32_t defaultTile = 0;
    int32_t defaultFowState = 0;
    int32_t theme = 0;
    int32_t conditionTemplate = 0;
    std::vector<int32_t> tiles;     // tile id of cell (col, row) at row * width + col
    std::vector<int32_t> elevation; // same indexing
    std::string scenario;           // XML, may be empty

    int32_t TileAt(int col, int row) const { return tiles[static_cast<size_t>(row * width + col)]; }
    int32_t ElevationAt(int col, int row) const { return elevation[static_cast<size_t>(row * width + col)]; }
};

// The tile id of a letter, or -1.
int32_t TileOfLetter(char letter);

// Throws DescriptionError naming what is wrong.
MapDescription ReadDescription(const nlohmann::json& j);
MapDescription ReadDescriptionFile(const std::string& path);

} // namespace mapgen
