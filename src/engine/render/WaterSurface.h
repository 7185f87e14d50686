#pragma once
// The water package's surface component, as data: the quality it draws at (0 low, 1 medium,
// 2 high). Stored with its object.
#include <string>

#include "engine/core/Component.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

class WaterSurface : public Behaviour {
public:
    std::string typeName() const override { return "WaterSurface"; }

    int quality() const { return quality_; }
    void setQuality(int q) { quality_ = q; }

    void Visit(FieldVisitor& v) { v.Field("quality", quality_); }

private:
    int quality_ = 2;
};

} // namespace engine
