#pragma once
// One victory or defeat condition; AndGroup and OrGroup kinds hold their members in `conditions`,
// which is none on a condition made without members.
#include <cstdint>
#include <memory>

#include "hexmap/ListRef.h"

class XmlReader;
class XmlWriter;

namespace Ostrel {

class Condition {
public:
    using List = std::vector<std::shared_ptr<Condition>>;

    // Nesting deeper than this is refused when reading, so hostile input cannot exhaust the stack.
    static constexpr int kMaxDepth = 200;

    int32_t type = 0;
    int32_t intValue = 0;
    int32_t intValue2 = 0;
    int32_t intValue3 = 0;
    ListRef<std::shared_ptr<Condition>> conditions;

    // Attributes, then a "Conditions" child only when the member list exists.
    void Save(XmlWriter& writer) const;
    // With the reader on the condition's start.
    void Load(XmlReader& reader);
    // A deep copy: members are cloned too.
    std::shared_ptr<Condition> Clone() const;

    void Visit(engine::FieldVisitor& v);

private:
    void LoadAt(XmlReader& reader, int depth);
};

} // namespace Ostrel
