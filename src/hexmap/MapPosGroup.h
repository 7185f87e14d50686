#pragma once
// The start positions of one side with their sneak positions; written as a "PositionGroup" element.
#include <memory>

#include "hexmap/ListRef.h"
#include "hexmap/MapPos.h"

namespace Ostrel {

class MapPosGroup {
public:
    ListRef<std::shared_ptr<MapPos>> positions = NewList<std::shared_ptr<MapPos>>();
    ListRef<std::shared_ptr<MapPos>> sneakPositions = NewList<std::shared_ptr<MapPos>>();

    // Writes the whole "PositionGroup" element.
    void Save(XmlWriter& writer) const;
    // With the reader on the "PositionGroup" start. Positions are replaced; sneak positions are
    // added to what the group already holds.
    void Load(XmlReader& reader);
    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
