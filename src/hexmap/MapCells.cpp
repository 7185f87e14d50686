/*
 * Turns a named cell list into XML and back, and into short text. The name is an attribute of the
 * element the caller has open, and the cells are Coord elements inside one Coords child, so
 * opening and closing the outer element is the caller's part. Coordinates and truncation go
 * through Ostrel::MapPos, which keeps the format equal to that of start positions.
 */
#include "hexmap/MapCells.h"

#include <stdexcept>

#include "hexmap/MapPos.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlWriter.h"

void MapCells::Save(XmlWriter& writer) const {
    writer.WriteAttributeString("name", name);
    writer.WriteStartElement("Coords");
    if (cells) {
        for (const auto& c : *cells) {
            // A null entry has no coordinates to write, so saving throws; ToString tolerates one
            // and adds just its separator.
            if (!c) {
                throw std::invalid_argument("Save: a cell of the list is none");
            }
            Ostrel::MapPos::WriteCoord(writer, *c);
        }
    }
    writer.WriteEndElement();
}

void MapCells::Load(XmlReader& reader) {
    name = reader.GetAttribute("name").value_or("");
    if (reader.IsEmptyElement()) {
        return;
    }
    cells = Ostrel::NewList<std::shared_ptr<Ostrel::HexCoord>>();
    while (reader.Read()) {
        const auto t = reader.nodeType();
        if (t == XmlReader::NodeType::Element && reader.Name() == "Coord") {
            cells->push_back(std::make_shared<Ostrel::HexCoord>(Ostrel::MapPos::ReadCoord(reader)));
        } else if (t == XmlReader::NodeType::Element && reader.Name() == "Coords" &&
                   reader.IsEmptyElement()) {
            // An empty cell list has no end of its own to stop at.
            break;
        } else if (t == XmlReader::NodeType::EndElement && reader.Name() == "Coords") {
            // Reading stops on the end of Coords, leaving the owning element's end for the caller.
            break;
        }
    }
}

std::string MapCells::ToString() const {
    std::string text;
    if (cells) {
        for (const auto& c : *cells) {
            text += (c ? c->ToString() : std::string()) + ", ";
        }
    }
    return Truncate(text, 24);
}

std::string MapCells::Truncate(const std::string& value, int maxChars) {
    return Ostrel::MapPos::Truncate(value, maxChars);
}

void MapCells::Visit(engine::FieldVisitor& v) {
    v.Field("name", name);
    Ostrel::VisitList(v, "cells", cells);
}
