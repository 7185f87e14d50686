#pragma once
// A start position: its number, the facing and the cell.
#include <cstdint>
#include <string>

#include "hexmap/HexCoord.h"

class XmlReader;
class XmlWriter;

namespace Ostrel {

class MapPos {
public:
    int32_t pos = 0;
    int32_t dir = 0;
    HexCoord cell;

    // Attributes, then a "Coord" child.
    void Save(XmlWriter& writer) const;
    // With the reader on the position's own start ("Position" or "SneakPosition").
    void Load(XmlReader& reader);
    std::string ToString() const;

    // Longer texts become their first maxChars characters (code points) followed by "...".
    static std::string Truncate(const std::string& value, int maxChars);
    // Writes one "Coord" element; reads one (y must be an integer and is not used).
    static void WriteCoord(XmlWriter& writer, const HexCoord& c);
    static HexCoord ReadCoord(const XmlReader& reader);

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
