#pragma once
// A smooth line through the marker objects (CurvedLinePoint) below this object, rebuilt every
// frame from their current positions, with a separate end piece (an arrow head, drawn by the line
// renderer under the last marker) over the last `endSize` of the curve; the main line runs
// `keepSize` into it and stops. The buffers are kept, so a line whose markers stay as many
// allocates nothing per frame.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "hexmap/LineSmoother.h"

namespace engine {
class FieldVisitor;
class LineRenderer;
} // namespace engine

class CurvedLinePoint;

class CurvedLineRenderer : public engine::Behaviour {
public:
    std::string typeName() const override { return "CurvedLineRenderer"; }
    void Visit(engine::FieldVisitor& v);

    float lineSegmentSize = 0.15f;
    float lineWidth = 0.1f;
    bool showGizmos = true;
    float gizmoSize = 0.1f;
    engine::Color gizmoColor{1.0f, 0.0f, 0.0f, 0.5f};
    std::vector<engine::Ref<CurvedLinePoint>> linePoints;
    std::vector<engine::Vec3> linePositions;
    float endSize = 1.25f;
    float endWidth = 0.1f;
    float keepSize = 0.75f;
    engine::Ref<engine::LineRenderer> endLineRenderer;

    // Scripts call both; the rebuild is what every frame runs.
    void Start() override {}
    void Update() override;

    // Whether the last rebuild set the lines (false: skipped, the lines keep their points).
    bool lastRebuilt() const { return lastRebuilt_; }

private:
    bool Rebuild();
    void CollectMarkers(engine::Transform* t, size_t& count);

    bool lastRebuilt_ = false;
    std::vector<engine::Vec3> smoothed_;
    std::vector<engine::Vec3> endInput_;
    std::vector<engine::Vec3> endRun_;
    LineSmoother::Workspace work_;
    LineSmoother::Workspace endWork_;
};
