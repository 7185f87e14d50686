#pragma once
// A named list of cells, the common form of points and zones.
#include <memory>
#include <string>

#include "hexmap/HexCoord.h"
#include "hexmap/ListRef.h"

class XmlReader;
class XmlWriter;

class MapCells {
public:
    virtual ~MapCells() = default;

    std::string name;
    Ostrel::ListRef<std::shared_ptr<Ostrel::HexCoord>> cells =
        Ostrel::NewList<std::shared_ptr<Ostrel::HexCoord>>();

    // Attribute "name", then a "Coords" child with one "Coord" per cell.
    void Save(XmlWriter& writer) const;
    void Load(XmlReader& reader);
    // Every cell's text followed by ", ", cut to 24 characters.
    std::string ToString() const;
    static std::string Truncate(const std::string& value, int maxChars);

    void Visit(engine::FieldVisitor& v);
};
