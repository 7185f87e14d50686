#include "views/CurvedLineRenderer.h"

#include "engine/math/Maths.h"
#include "engine/render/LineRenderer.h"
#include "engine/serial/FieldVisitor.h"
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

// Depth first, the object itself first, through active objects only.
void CurvedLineRenderer::CollectMarkers(engine::Transform* t, size_t& count) {
    engine::SceneObject* o = t->sceneObject();
    if (!o->activeSelf()) {
        return;
    }
    for (const auto& c : o->components()) {
        if (c.get() == t) {
            continue;
        }
        auto* p = dynamic_cast<CurvedLinePoint*>(c.get());
        if (!p || !p->alive()) {
            continue;
        }
        if (count == linePoints.size()) {
            linePoints.emplace_back(p);
        } else if (linePoints[count].get() != p) {
            linePoints[count] = p;
        }
        ++count;
        linePositions.push_back(t->position());
    }
    for (engine::Transform* child : t->children()) {
        CollectMarkers(child, count);
    }
}

bool CurvedLineRenderer::Rebuild() {
    // The markers are found again every frame (so added, removed and moved ones show at once);
    // a marker already in its place keeps its handle.
    size_t count = 0;
    linePositions.clear();
    CollectMarkers(transform(), count);
    linePoints.resize(count);
    if (linePoints.empty()) {
        return false;
    }
    endLineRenderer = linePoints.back()->GetComponentInChildren<engine::LineRenderer>();

    // Every step below divides by the spacing: one that is not positive would loop without end
    // or read before the smoothed points.
    if (!(lineSegmentSize > 0.0f)) {
        return false;
    }
    LineSmoother::SmoothLineInto(linePositions, lineSegmentSize, smoothed_, work_);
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
    LineSmoother::SmoothLineInto(endInput_, lineSegmentSize, endRun_, endWork_);
    SetPoints(*endLineRenderer, endRun_, endRun_.size());
    endLineRenderer->SetWidth(endWidth, endWidth);
    return true;
}
