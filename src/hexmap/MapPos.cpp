/*
 * Reads and writes a start position as attributes plus a Coord child, and supplies the coordinate
 * and truncation helpers that MapCells also uses. Save expects the caller to have opened the
 * element; Load consumes it up to its own end, so a caller's loop can go on with the next sibling.
 */
#include "hexmap/MapPos.h"

#include "engine/serial/FieldVisitor.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

void MapPos::Save(XmlWriter& writer) const {
    writer.WriteAttributeString("pos", XmlValue::FormatInt(pos));
    writer.WriteAttributeString("dir", XmlValue::FormatInt(dir));
    WriteCoord(writer, cell);
}

void MapPos::Load(XmlReader& reader) {
    pos = XmlValue::RequiredInt(reader, "pos");
    // Without the attribute the facing keeps its current value, 0 in a new record.
    if (reader.GetAttribute("dir")) {
        dir = XmlValue::RequiredInt(reader, "dir");
    }
    if (reader.IsEmptyElement()) {
        return;
    }
    // The element name varies, so it is remembered here to recognise the matching end.
    const std::string own = reader.Name();
    while (reader.Read()) {
        const auto t = reader.nodeType();
        if (t == XmlReader::NodeType::Element && reader.Name() == "Coord") {
            const HexCoord c = ReadCoord(reader);
            // With several Coord children the last one wins.
            cell.setX(c.x());
            cell.setZ(c.z());
        } else if (t == XmlReader::NodeType::EndElement && reader.Name() == own) {
            break;
        }
    }
}

std::string MapPos::ToString() const {
    return Truncate(cell.ToString(), 24);
}

std::string MapPos::Truncate(const std::string& value, int maxChars) {
    if (maxChars < 0) {
        maxChars = 0;
    }
    // Count code points: a lead byte is anything but 10xxxxxx.
    int count = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) {
            // Cutting just before a lead byte keeps UTF-8 sequences whole. With maxChars 3, "abcd"
            // reaches 'd' at count 3 and gives "abc...", while "abc" ends first and comes back
            // unchanged.
            if (count == maxChars) {
                return value.substr(0, i) + "...";
            }
            ++count;
        }
    }
    return value;
}

void MapPos::WriteCoord(XmlWriter& writer, const HexCoord& c) {
    writer.WriteStartElement("Coord");
    writer.WriteAttributeString("x", XmlValue::FormatInt(c.x()));
    writer.WriteAttributeString("y", XmlValue::FormatInt(c.y()));
    writer.WriteAttributeString("z", XmlValue::FormatInt(c.z()));
    writer.WriteEndElement();
}

HexCoord MapPos::ReadCoord(const XmlReader& reader) {
    const int32_t x = XmlValue::RequiredInt(reader, "x");
    (void)XmlValue::RequiredInt(reader, "y");
    const int32_t z = XmlValue::RequiredInt(reader, "z");
    return {x, z};
}

void MapPos::Visit(engine::FieldVisitor& v) {
    v.Field("pos", pos);
    v.Field("dir", dir);
    v.Field("cell", cell);
}

} // namespace Ostrel
