/*
 * Turns a list of points into a camera-facing triangle strip mesh and a world-space box.
 * WorldPoints feeds both paths: it applies the object's transform when needed and closes a loop,
 * so later steps see a plain open list of world points. MeshForCamera widens that list into vertex
 * pairs turned towards the given camera and stores them in strip_. That one mesh serves all
 * cameras, so a result holds only until a call for another camera rewrites it.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/assets/Mesh.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

LineRenderer::LineRenderer() = default;
LineRenderer::~LineRenderer() = default;

// Always throws, so the callers can index straight after their range check.
void LineRenderer::IndexError(const char* what, int index) const {
    throw std::out_of_range(std::string("LineRenderer.") + what + ": index " + std::to_string(index) +
                            " is out of range (positionCount " + std::to_string(positions_.size()) + ")");
}

// Shrinking drops points from the end; growing keeps the existing ones in place.
void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        Log::Error("LineRenderer.positionCount: " + std::to_string(count) + " is not a count of points.");
        return;
    }
    positions_.resize(static_cast<size_t>(count), Vec3::zero());
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= positionCount()) {
        IndexError("SetPosition", index);
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        IndexError("GetPosition", index);
    }
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<Vec3> positions) {
    positions_ = std::move(positions);
}

// Works on a copy, so the stored points keep their own space and never gain the closing point.
std::vector<Vec3> LineRenderer::WorldPoints() const {
    std::vector<Vec3> points = positions_;
    const Transform* t = transform();
    if (!useWorldSpace_ && t) {
        const Mat4 m = t->localToWorldMatrix();
        for (Vec3& p : points) {
            p = m.MultiplyPoint3x4(p);
        }
    }
    // Two points already share their only segment, so closing needs three: A, B, C becomes A, B,
    // C, A.
    if (loop_ && points.size() > 2) {
        points.push_back(points.front());
    }
    return points;
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vec3> points = WorldPoints();
    if (points.empty()) {
        const Transform* t = transform();
        return Bounds(t ? t->position() : Vec3::zero(), Vec3::zero());
    }
    Bounds b = Bounds::OfPoints(points);
    // Absolute values keep a negative width from shrinking the box.
    b.Expand(std::max(std::fabs(startWidth_), std::fabs(endWidth_)));
    return b;
}

RendererMesh LineRenderer::MeshForCamera(const Camera& camera) {
    const std::vector<Vec3> points = WorldPoints();
    if (points.size() < 2) {
        return {};
    }
    const Transform* camTransform = camera.transform();
    const Vec3 eye = camTransform ? camTransform->position() : Vec3::zero();
    const Vec3 forward = camTransform ? camTransform->forward() : Vec3::forward();
    const Vec3 up = camTransform ? camTransform->up() : Vec3::up();

    // Running distance from the first point to each point, used to spread width, colour and u by
    // length instead of by index.
    std::vector<float> along(points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i) {
        along[i] = along[i - 1] + (points[i] - points[i - 1]).Magnitude();
    }
    const float length = along.back();

    const size_t n = points.size();
    std::vector<Vec3> vertices;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    std::vector<int> triangles;
    vertices.reserve(2 * n);
    colors.reserve(2 * n);
    uvs.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // Points at distances 0, 1 and 4 get t = 0, 0.25 and 1. When all points coincide the
        // length is 0, so the index is used instead; n is at least 2 here, which keeps n - 1 from
        // being zero.
        const float t = length > 0.0f ? along[i] / length : static_cast<float>(i) / static_cast<float>(n - 1);
        const Vec3 prev = points[i == 0 ? 0 : i - 1];
        const Vec3 next = points[i + 1 < n ? i + 1 : n - 1];
        // Inner points use the direction between both neighbours, which smooths corners; the first
        // and last points use their single segment.
        Vec3 tangent = (next - prev).Normalized();
        // An orthographic camera sees every point along the same direction, while a perspective
        // one needs the direction from each point to the eye.
        const Vec3 toCamera = camera.orthographic() ? -forward : (eye - points[i]).Normalized();
        Vec3 side = Vec3::Cross(tangent, toCamera).Normalized();
        if (side == Vec3::zero()) {
            side = Vec3::Cross(tangent, up).Normalized(); // seen end-on
        }
        // With widths 1 and 3, t = 0.25 gives 1.5, so the two vertices lie 0.75 to either side of
        // the point.
        const float width = startWidth_ + (endWidth_ - startWidth_) * t;
        const Color color = Color::Lerp(startColor_, endColor_, t);
        vertices.push_back(points[i] - side * (width * 0.5f));
        vertices.push_back(points[i] + side * (width * 0.5f));
        colors.push_back(color);
        colors.push_back(color);
        uvs.emplace_back(t, 0.0f);
        uvs.emplace_back(t, 1.0f);
        if (i + 1 < n) {
            // Point i owns vertices 2i and 2i + 1. For i = 1 the quad to the next point is 2, 3, 5
            // and 5, 4, 2.
            const int a = static_cast<int>(2 * i);
            triangles.insert(triangles.end(), {a, a + 1, a + 3, a + 3, a + 2, a});
        }
    }

    // Created on the first call with enough points, then reused.
    if (!strip_) {
        strip_ = std::make_shared<Mesh>("LineRenderer");
        strip_->MarkDynamic();
    }
    // An unchanged line keeps its mesh (and version), so nothing is uploaded again.
    if (strip_->vertices() != vertices || strip_->colors() != colors || strip_->uv(0) != uvs ||
        strip_->triangles() != triangles) {
        // The comparison above must come before these moves, which empty the local lists.
        strip_->Clear();
        strip_->SetVertices(std::move(vertices));
        strip_->SetColors(std::move(colors));
        strip_->SetUVs(0, std::move(uvs));
        strip_->SetTriangles(std::move(triangles));
    }
    // The vertices are already in world space, so the object's matrix must not be applied again.
    return {strip_, Mat4::identity()};
}

// The strip is left out because MeshForCamera derives it from these fields.
void LineRenderer::Visit(FieldVisitor& v) {
    Renderer::Visit(v);
    v.Field("positions", positions_);
    v.Field("startWidth", startWidth_);
    v.Field("endWidth", endWidth_);
    v.Field("startColor", startColor_);
    v.Field("endColor", endColor_);
    v.Field("useWorldSpace", useWorldSpace_);
    v.Field("loop", loop_);
}

} // namespace engine
