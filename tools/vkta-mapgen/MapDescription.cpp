/*
 * Reads a map description from JSON and checks it completely before handing it on.
 * ReadDescriptionFile parses the file and passes the value to ReadDescription, which pulls out
 * fields through small typed helpers that throw DescriptionError at the first problem. Width and
 * length are settled first because the grid checks depend on them. The result holds one tile id
 * and one elevation per cell, south row first.
 */
#include "MapDescription.h"

#include <fstream>
#include <limits>

#include "hexmap/EditorConfig.h"

namespace mapgen {
namespace {

using Json = nlohmann::json;

const Json& Member(const Json& j, const char* key) {
    // The returned reference points into `j`, so it is valid only while the caller's document
    // lives.
    const auto it = j.find(key);
    if (it == j.end()) {
        throw DescriptionError(std::string("the description has no \"") + key + "\"");
    }
    return *it;
}

// Integers from the file are range-checked before they become integers.
int32_t Int(const Json& j, const char* key, int32_t lo, int32_t hi) {
    const Json& v = Member(j, key);
    // A number written with a fraction is refused even when it is whole: 1 passes, 1.0 does not.
    if (!v.is_number_integer()) {
        throw DescriptionError(std::string("\"") + key + "\" must be an integer");
    }
    // Comparing in 64 bits comes before the narrowing: 4294967296 would become 0 as an int32_t and
    // pass for a valid index.
    const auto n = v.get<int64_t>();
    if (n < lo || n > hi) {
        throw DescriptionError(std::string("\"") + key + "\" is out of range");
    }
    return static_cast<int32_t>(n);
}

std::string Text(const Json& j, const char* key) {
    const Json& v = Member(j, key);
    if (!v.is_string()) {
        throw DescriptionError(std::string("\"") + key + "\" must be a text");
    }
    return v.get<std::string>();
}

// The rows of a grid field, flipped so row 0 is the southern one.
std::vector<std::string> Rows(const Json& j, const char* key, int32_t width, int32_t length) {
    const Json& v = Member(j, key);
    if (!v.is_array() || v.size() != static_cast<size_t>(length)) {
        throw DescriptionError(std::string("\"") + key + "\" must hold one text per row (" +
                               std::to_string(length) + ")");
    }
    std::vector<std::string> rows(static_cast<size_t>(length));
    for (size_t i = 0; i < v.size(); ++i) {
        // The length is counted in bytes, so a character outside ASCII takes more than one column.
        if (!v[i].is_string() || v[i].get<std::string>().size() != static_cast<size_t>(width)) {
            throw DescriptionError(std::string("row ") + std::to_string(i) + " of \"" + key + "\" must be " +
                                   std::to_string(width) + " characters");
        }
        // With a length of 12, the file's first row (i = 0) lands at index 11 and its last (i =
        // 11) at index 0.
        rows[static_cast<size_t>(length) - 1 - i] = v[i].get<std::string>();
    }
    return rows;
}

} // namespace

int32_t TileOfLetter(char letter) {
    // Letters are case-sensitive: 'G' is 0, 'g' is unknown. The ids are looked up in the tile
    // catalogue when the map is built.
    switch (letter) {
    case 'G':
        return 0;
    case 'D':
        return 1;
    case 'F':
        return 2;
    case 'S':
        return 3;
    case 'O':
        return 4;
    case 'M':
        return 5;
    case 'H':
        return 6;
    default:
        return -1;
    }
}

MapDescription ReadDescription(const Json& j) {
    if (!j.is_object()) {
        throw DescriptionError("a description is a JSON object");
    }
    MapDescription d;
    d.name = Text(j, "name");
    // The name becomes part of a folder and of file names, so separators and dots are refused:
    // "../Demo" could otherwise leave the output folder.
    if (d.name.empty() || d.name.find_first_of("/\\.") != std::string::npos) {
        throw DescriptionError("the map name must be a plain name");
    }
    // Bounds the map to 1024 * 1024 = 1048576 cells, so row * width + col fits an int.
    constexpr int32_t kMaxSide = 1024;
    // Both members are fetched before either is checked, so a missing length is reported ahead of
    // a bad width.
    const Json& w = Member(j, "width");
    const Json& l = Member(j, "length");
    const auto side = [&](const Json& v) -> int32_t {
        if (!v.is_number_integer()) {
            // The `true` sets sizeError, which lets a caller tell a bad size from other errors. 12
            // passes; 10 fails because 10 % 4 is 2.
            throw DescriptionError("width and length must be multiples of 4", true);
        }
        const auto n = v.get<int64_t>();
        if (n <= 0 || n % 4 != 0 || n > kMaxSide) {
            throw DescriptionError("width and length must be multiples of 4", true);
        }
        return static_cast<int32_t>(n);
    };
    d.width = side(w);
    d.length = side(l);

    const std::string defaultTile = Text(j, "defaultTile");
    if (defaultTile.size() != 1 || TileOfLetter(defaultTile[0]) < 0) {
        throw DescriptionError("\"defaultTile\" must be one tile letter");
    }
    d.defaultTile = TileOfLetter(defaultTile[0]);
    const std::string fog = Text(j, "defaultFowState");
    // -1 stands for "no match" until the loop finds the text among the known states; the index
    // found is what gets stored.
    d.defaultFowState = -1;
    for (size_t i = 0; i < EditorConfig::fogStates.size(); ++i) {
        if (EditorConfig::fogStates[i] == fog) {
            d.defaultFowState = static_cast<int32_t>(i);
        }
    }
    if (d.defaultFowState < 0) {
        throw DescriptionError("\"defaultFowState\" must be Explored, UnExplored or Insight");
    }
    // The upper limit follows the table's size, so a new theme is accepted without a change here.
    d.theme = Int(j, "theme", 0, static_cast<int32_t>(EditorConfig::themes.size()) - 1);
    d.conditionTemplate =
        Int(j, "conditionTemplate", 0, static_cast<int32_t>(EditorConfig::conditionTemplates.size()) - 1);

    const auto tileRows = Rows(j, "tiles", d.width, d.length);
    const auto elevationRows = Rows(j, "elevation", d.width, d.length);
    d.tiles.reserve(static_cast<size_t>(d.width) * static_cast<size_t>(d.length));
    d.elevation.reserve(d.tiles.capacity());
    // Appending row by row gives the index row * width + col that TileAt and ElevationAt use; the
    // loops must keep this nesting.
    for (int32_t row = 0; row < d.length; ++row) {
        for (int32_t col = 0; col < d.width; ++col) {
            const char t = tileRows[static_cast<size_t>(row)][static_cast<size_t>(col)];
            const char e = elevationRows[static_cast<size_t>(row)][static_cast<size_t>(col)];
            if (TileOfLetter(t) < 0) {
                // The row here counts from the south, after the flip. On a map 12 long, the file's
                // first line is row 11 in this message, while Rows calls it row 0.
                throw DescriptionError(std::string("unknown tile letter '") + t + "' at column " +
                                       std::to_string(col) + ", row " + std::to_string(row));
            }
            if (e != '.' && (e < '0' || e > '9')) {
                throw DescriptionError(std::string("unknown elevation '") + e + "' at column " +
                                       std::to_string(col) + ", row " + std::to_string(row));
            }
            d.tiles.push_back(TileOfLetter(t));
            // '7' - '0' is 7, so one character limits the elevation to 0 through 9.
            d.elevation.push_back(e == '.' ? 0 : e - '0');
        }
    }

    // The only optional member: when absent, the scenario stays empty and ApplyScenario does
    // nothing.
    if (const auto it = j.find("scenario"); it != j.end()) {
        if (it->is_string()) {
            d.scenario = it->get<std::string>();
        } else if (it->is_array()) {
            for (const Json& line : *it) {
                if (!line.is_string()) {
                    throw DescriptionError("\"scenario\" lines must be texts");
                }
                // The line break put back after each entry keeps words on neighbouring lines
                // apart. An empty list gives an empty scenario.
                d.scenario += line.get<std::string>() + "\n";
            }
        } else {
            throw DescriptionError("\"scenario\" must be a text or a list of lines");
        }
    }
    return d;
}

MapDescription ReadDescriptionFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw DescriptionError("cannot read " + path);
    }
    // With exceptions switched off, bad syntax comes back as a discarded value, which lets the
    // message name the path.
    const Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        throw DescriptionError(path + " is not JSON");
    }
    return ReadDescription(j);
}

} // namespace mapgen
