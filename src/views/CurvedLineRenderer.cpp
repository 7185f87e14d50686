#include "views/CurvedLineRenderer.h"

#include "engine/math/Maths.h"
#include "engine/render/LineRenderer.h"
#include "engine/serial/FieldVisitor.h"
#include "hexmap/LineSmoother.h"
#include "views/CurvedLinePoint.h"

namespace {

// Gives the renderer the first `count` points, keeping its storage when the count stays.
void SetPoints(engine::LineRenderer& lr, const std::vector<engine::Vec3>& points, size_t count) {
    lr.setPositionCount(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        lr.SetPosition(static_cast<int>(i), points[i]);
    }
}

} // namespace

void CurvedLineRenderer::Visit(engine::FieldVisitor& v) {
    v.Field("lineSegmentSize", lineSegmentSize);
    v.Field("lineWidth", lineWidth);
    v.Field("showGizmos", showGizmos);
    v.Field("gizmoSize", gizmoSize);
    v.Field("gizmoColor", gizmoColor);
    v.Field("endSize", endSize);
    v.Field("endWidth", endWidth);
    v.Field("keepSize", keepSize);
}

void CurvedLineRenderer::Update() { lastRebuilt_ = Rebuild(); }

bool CurvedLineRenderer::Rebuild() {
    linePoints.clear();
    linePositions.clear();
    sceneObject()->ForEachInTree(
        [this](engine::SceneObject* o) {
            for (const auto& c : o->components()) {
                if (auto* p = dynamic_cast<CurvedLinePoint*>(c.get()); p && p->alive()) {
                    linePoints.emplace_back(p);
                    linePositions.push_back(o->transform()->position());
                }
            }
        },
        false);
    if (linePoints.empty()) {
        return false;
    }
    endLineRenderer = linePoints.back()->GetComponentInChildren<engine::LineRenderer>();

    // Every step below divides by the spacing: one that is not positive would loop without end
    // or read before the smoothed points.
    if (!(lineSegmentSize > 0.0f)) {
        return false;
    }
    smoothed_ = Ostrel::LineSmoother::SmoothLine(linePositions, lineSegmentSize);
    const int a = engine::Maths::RoundToInt(endSize / lineSegmentSize);
    const int k = engine::Maths::RoundToInt(keepSize / lineSegmentSize);
    const size_t n = smoothed_.size();
    if (a < 1 || k < 0 || n < static_cast<size_t>(a) + 1 || k > a) {
        return false;
    }
    auto* line = GetComponent<engine::LineRenderer>();
    if (!line || !endLineRenderer) {
        return false;
    }
    SetPoints(*line, smoothed_, n - static_cast<size_t>(a) + static_cast<size_t>(k));

    endInput_.clear();
    endInput_.push_back(smoothed_[n - static_cast<size_t>(a)]);
    endInput_.push_back(smoothed_[n - 1]);
    endRun_ = Ostrel::LineSmoother::SmoothLine(endInput_, lineSegmentSize);
    SetPoints(*endLineRenderer, endRun_, endRun_.size());
    endLineRenderer->SetWidth(endWidth, endWidth);
    return true;
}
