#pragma once
// Moves, zooms and turns the orthographic camera on its object with one and two fingers: one
// finger pans, two pan, twist and pinch about the point between them.
#include <array>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"

namespace engine {
class FieldVisitor;
} // namespace engine

class TouchCamera : public engine::Behaviour {
public:
    std::string typeName() const override { return "TouchCamera"; }
    void Visit(engine::FieldVisitor& v);

    std::array<std::optional<engine::Vec2>, 2> oldTouchPositions;
    engine::Vec2 oldTouchVector;
    float oldTouchDistance = 0.0f;

    void Update() override;
};
