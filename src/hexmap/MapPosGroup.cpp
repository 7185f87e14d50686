/*
 * Stores two lists of positions in one PositionGroup element, with MapPos handling the attributes
 * and cell of an entry. Writing nests the entries in a wrapper per list, but reading sorts them by
 * their own element name, so the wrappers carry no meaning for Load.
 */
#include "hexmap/MapPosGroup.h"

#include <stdexcept>

#include "hexmap/XmlReader.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

namespace {

// A null list still gives an empty wrapper element, whereas a null entry throws.
void WriteList(XmlWriter& writer, const char* listName, const char* itemName,
               const ListRef<std::shared_ptr<MapPos>>& list) {
    writer.WriteStartElement(listName);
    if (list) {
        for (const auto& p : *list) {
            if (!p) {
                throw std::invalid_argument("MapPosGroup.Save: a position of the list is none");
            }
            writer.WriteStartElement(itemName);
            p->Save(writer);
            writer.WriteEndElement();
        }
    }
    writer.WriteEndElement();
}

} // namespace

void MapPosGroup::Save(XmlWriter& writer) const {
    writer.WriteStartElement("PositionGroup");
    WriteList(writer, "Positions", "Position", positions);
    WriteList(writer, "SneakPositions", "SneakPosition", sneakPositions);
    writer.WriteEndElement();
}

void MapPosGroup::Load(XmlReader& reader) {
    positions = NewList<std::shared_ptr<MapPos>>();
    if (!sneakPositions) {
        sneakPositions = NewList<std::shared_ptr<MapPos>>();
    }
    // An empty group has no end element to stop at; by now the old positions are already gone.
    if (reader.IsEmptyElement()) {
        return;
    }
    while (reader.Read()) {
        const auto t = reader.nodeType();
        if (t == XmlReader::NodeType::Element &&
            (reader.Name() == "Position" || reader.Name() == "SneakPosition")) {
            auto& target = reader.Name() == "Position" ? positions : sneakPositions;
            auto p = std::make_shared<MapPos>();
            // This advances to the entry's own end, so the next Read meets the following sibling.
            // Wrapper starts and ends match neither branch and are passed over.
            p->Load(reader);
            target->push_back(p);
        } else if (t == XmlReader::NodeType::EndElement && reader.Name() == "PositionGroup") {
            break;
        }
    }
}

void MapPosGroup::Visit(engine::FieldVisitor& v) {
    VisitList(v, "positions", positions);
    VisitList(v, "sneakPositions", sneakPositions);
}

} // namespace Ostrel
