#pragma once
// A marker of a curved line (CurvedLineRenderer collects them in hierarchy order). Its fields only
// set how an editor would show it.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {
class FieldVisitor;
} // namespace engine

class CurvedLinePoint : public engine::Behaviour {
public:
    std::string typeName() const override { return "CurvedLinePoint"; }
    void Visit(engine::FieldVisitor& v);

    bool showGizmo = true;
    float gizmoSize = 0.1f;
    engine::Color gizmoColor{1.0f, 0.0f, 0.0f, 0.5f};
};
