/*
 * Writes, reads and copies a tree of conditions, each node being four integers and an optional
 * list of child nodes. Save, LoadAt and Clone all recurse through that list, and both Save and
 * Clone keep a list that does not exist distinct from one that is empty. LoadAt mirrors the layout
 * Save writes, so the two must change together.
 */
#include "hexmap/Condition.h"

#include <stdexcept>

#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

void Condition::Save(XmlWriter& writer) const {
    writer.WriteAttributeString("type", XmlValue::FormatInt(type));
    writer.WriteAttributeString("intValue", XmlValue::FormatInt(intValue));
    writer.WriteAttributeString("intValue2", XmlValue::FormatInt(intValue2));
    writer.WriteAttributeString("intValue3", XmlValue::FormatInt(intValue3));
    if (!conditions) {
        return;
    }
    // The integers are written before this point because XML attributes belong to the start tag,
    // which a child element closes.
    writer.WriteStartElement("Conditions");
    for (const auto& c : *conditions) {
        if (!c) {
            throw std::invalid_argument("Condition.Save: a member of the list is none");
        }
        writer.WriteStartElement("Condition");
        c->Save(writer);
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

void Condition::Load(XmlReader& reader) {
    LoadAt(reader, 0);
}

void Condition::LoadAt(XmlReader& reader, int depth) {
    // The outermost condition has depth 0, so depth 200 is still read and 201 throws.
    if (depth > kMaxDepth) {
        throw std::runtime_error("XML: conditions nested too deeply");
    }
    type = XmlValue::RequiredInt(reader, "type");
    intValue = XmlValue::RequiredInt(reader, "intValue");
    intValue2 = XmlValue::RequiredInt(reader, "intValue2");
    intValue3 = XmlValue::RequiredInt(reader, "intValue3");
    if (reader.IsEmptyElement()) {
        return;
    }
    conditions = NewList<std::shared_ptr<Condition>>();
    while (reader.Read()) {
        const auto t = reader.nodeType();
        if (t == XmlReader::NodeType::Element && reader.Name() == "Condition") {
            auto member = std::make_shared<Condition>();
            // The nested call consumes its own "Conditions" end tag, so the next such tag seen by
            // this loop closes this node's list.
            member->LoadAt(reader, depth + 1);
            conditions->push_back(member);
        } else if (t == XmlReader::NodeType::Element && reader.Name() == "Conditions" &&
                   reader.IsEmptyElement()) {
            // An empty member list has no end of its own to stop at.
            break;
        } else if (t == XmlReader::NodeType::EndElement && reader.Name() == "Conditions") {
            break;
        }
    }
}

std::shared_ptr<Condition> Condition::Clone() const {
    auto c = std::make_shared<Condition>();
    c->type = type;
    c->intValue = intValue;
    c->intValue2 = intValue2;
    c->intValue3 = intValue3;
    if (conditions) {
        c->conditions = NewList<std::shared_ptr<Condition>>();
        for (const auto& m : *conditions) {
            // An empty slot stays an empty slot, keeping positions equal, although Save throws on
            // such a list.
            c->conditions->push_back(m ? m->Clone() : nullptr);
        }
    }
    return c;
}

void Condition::Visit(engine::FieldVisitor& v) {
    v.Field("type", type);
    v.Field("intValue", intValue);
    v.Field("intValue2", intValue2);
    v.Field("intValue3", intValue3);
    VisitList(v, "conditions", conditions);
}

} // namespace Ostrel
