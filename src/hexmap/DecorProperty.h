#pragma once
// The record of a cell's decoration model. The global record of the same form is kept for old
// content and nothing uses it; both live here as they are one and the same shape.
#include <cstdint>

#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

class DecorProperty {
public:
    int32_t id = 0;
    float rotation = 0.0f;
    void Visit(engine::FieldVisitor& v) {
        v.Field("id", id);
        v.Field("rotation", rotation);
    }
};

} // namespace Ostrel

class DecorProperty {
public:
    int32_t id = 0;
    float rotation = 0.0f;
    void Visit(engine::FieldVisitor& v) {
        v.Field("id", id);
        v.Field("rotation", rotation);
    }
};
