#pragma once
// The AI settings of one team group. Read from the scenario XML only.
#include <cstdint>

class XmlReader;
namespace engine {
class FieldVisitor;
}

class AIInfo {
public:
    int32_t team = 0;
    int32_t group = 0;
    bool autoCommand = false;
    int32_t initFlag = 0;
    int32_t maxFlag = 0;
    int32_t incomeFlag = 0;
    int32_t type = 0;
    int32_t priority = 0;

    // Attributes of the reader's current element.
    void Load(XmlReader& reader);
    void Visit(engine::FieldVisitor& v);
};
