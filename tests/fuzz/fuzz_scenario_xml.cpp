// fuzz-links: vkta_hexmap
// The scenario XML readers on arbitrary input: every record kind is read wherever its element
// appears, then written and read again. Malformed input may only raise the readers' errors.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "hexmap/AIInfo.h"
#include "hexmap/AITrigger.h"
#include "hexmap/Condition.h"
#include "hexmap/MapPoint.h"
#include "hexmap/MapPosGroup.h"
#include "hexmap/ObjectProperty.h"
#include "hexmap/Trigger.h"
#include "hexmap/VictoryOrDefeatTeamCondition.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlWriter.h"

namespace {

// Save writes into an element the caller has opened, so the record is wrapped here, and Load runs
// with the reader back on that element. The result is not compared with the first record; the
// check is that Load copes with what Save wrote.
template <class T> void Again(const T& record, const char* element) {
    XmlWriter w;
    w.WriteStartElement(element);
    record.Save(w);
    w.WriteEndElement();
    XmlReader r(w.ToString());
    if (r.ReadToFollowing(element)) {
        T back;
        back.Load(r);
    }
}

// Dispatches on the name of the current element. An unknown name consumes nothing, so the caller's
// next Read() simply moves on, and known records nested deeper are still met.
void ReadOne(XmlReader& reader) {
    const std::string name = reader.Name();
    if (name == "Property") {
        if (auto p = Ostrel::ObjectProperty::LoadObject(reader)) {
            XmlWriter w;
            w.WriteStartElement("Property");
            p->Save(w);
            w.WriteEndElement();
            XmlReader r(w.ToString());
            if (r.ReadToFollowing("Property")) {
                Ostrel::ObjectProperty::LoadObject(r);
            }
            p->Clone();
        }
    } else if (name == "TeamCondition") {
        Ostrel::VictoryOrDefeatTeamCondition t;
        t.Load(reader);
    } else if (name == "Condition") {
        Ostrel::Condition c;
        c.Load(reader);
        Again(c, "Condition");
        c.Clone();
    } else if (name == "PositionGroup") {
        Ostrel::MapPosGroup g;
        g.Load(reader);
        // Save gets no surrounding element here, unlike in Again, and the second Load runs on a
        // group that has already been loaded once.
        XmlWriter w;
        g.Save(w);
        XmlReader r(w.ToString());
        if (r.ReadToFollowing("PositionGroup")) {
            g.Load(r);
        }
    } else if (name == "Position" || name == "SneakPosition") {
        Ostrel::MapPos p;
        p.Load(reader);
        Again(p, "Position");
        p.ToString();
    } else if (name == "Trigger") {
        // One Trigger element feeds two record types. The second Load gets the same reader, so it
        // starts from wherever the first one left it.
        AITrigger a;
        a.Init(AIActionType::ChangeCommand);
        a.Load(reader);
        Again(a, "Trigger");
        Trigger t;
        t.Load(reader);
        Again(t, "Trigger");
    } else if (name == "AI") {
        AIInfo info;
        info.Load(reader);
    } else if (name == "Point" || name == "Zone") {
        MapPoint p;
        p.Load(reader);
        // A Zone is written back under the name Point too.
        Again(p, "Point");
        p.ToString();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        XmlReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
        while (reader.Read()) {
            if (reader.nodeType() != XmlReader::NodeType::Element) {
                continue;
            }
            // The inner handler confines an error to one record, while an error from Read()
            // reaches the outer one and ends the loop. An exception not derived from
            // std::exception escapes both and counts as a crash.
            try {
                ReadOne(reader);
            } catch (const std::exception&) {
                // A malformed record: go on with the next element.
            }
        }
    } catch (const std::exception&) {
        // Not XML at all.
    }
    return 0;
}
