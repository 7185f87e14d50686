// fuzz-links: vkta_mapgen
// The map tool's description reader on arbitrary JSON: a description it accepts has one tile and one
// elevation per cell, every tile a catalogue letter's id and every elevation a digit; anything else
// is refused with a DescriptionError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MapDescription.h"
#include "nlohmann/json.hpp"

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) {
        return 0;
    }
    try {
        const mapgen::MapDescription d = mapgen::ReadDescription(j);
        Check(d.width > 0 && d.length > 0 && d.width % 4 == 0 && d.length % 4 == 0);
        const size_t cells = static_cast<size_t>(d.width) * static_cast<size_t>(d.length);
        Check(d.tiles.size() == cells && d.elevation.size() == cells);
        for (size_t i = 0; i < cells; ++i) {
            Check(d.tiles[i] >= 0 && d.tiles[i] <= 6);
            Check(d.elevation[i] >= 0 && d.elevation[i] <= 9);
        }
        Check(d.defaultTile >= 0 && d.defaultTile <= 6);
        Check(d.defaultFowState >= 0 && d.defaultFowState <= 2);
    } catch (const mapgen::DescriptionError&) {
    }
    return 0;
}
