#pragma once
// Temporary lines in the world for diagnostics, seen through the main camera. Each line is its own
// object "debug_line", which this component removes once its time is up: on the frame clock for a
// line drawn in a frame, on the fixed-step clock for one drawn in a fixed step.
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace engine {
class FieldVisitor;
} // namespace engine

class DebugLine : public engine::Behaviour {
public:
    std::string typeName() const override { return "DebugLine"; }
    void Visit(engine::FieldVisitor& v);

    float destroy_time = std::numeric_limits<float>::max();
    float fixed_destroy_time = std::numeric_limits<float>::max();

    // `width` is in screen pixels. Without a main camera nothing is drawn (null result).
    static engine::SceneObject* DrawLine(engine::Vec3 start, engine::Vec3 end, engine::Color color, float duration,
                                         float width);
    static engine::SceneObject* DrawLine(engine::Vec3 start, engine::Vec3 end) {
        return DrawLine(start, end, engine::Color::white(), 0.0f, 1.0f);
    }
    static engine::SceneObject* DrawRay(engine::Vec3 start, engine::Vec3 dir, engine::Color color, float duration,
                                        float width) {
        return DrawLine(start, start + dir, color, duration, width);
    }
    static engine::SceneObject* DrawRay(engine::Vec3 start, engine::Vec3 dir) { return DrawLine(start, start + dir); }
    // World height of one screen pixel at `dist` from the main camera; 0 without one.
    static float CalcPixelHeightAtDist(float dist);

    void Update() override;
    void FixedUpdate() override;
};
