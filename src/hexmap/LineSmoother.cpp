/*
 * Turns long gaps of a polyline into curves by inserting points. The public functions hand an
 * output vector and one animation curve per coordinate to a shared template, which copies the
 * input points through and asks SegmentCount how finely to divide each gap. The curves are fitted
 * through the whole input once, at the first gap that needs points, and then evaluated at
 * fractional times, time i being point i.
 */
#include "hexmap/LineSmoother.h"

#include <cmath>
#include <cstdint>

#include "engine/assets/AnimationCurve.h"

namespace {

// One curve per coordinate, keys at integer times, every tangent smoothed with weight 0.
float Coord(const engine::Vec3& v, int c) { return c == 0 ? v.x : (c == 1 ? v.y : v.z); }
float Coord(const engine::Vec2& v, int c) { return c == 0 ? v.x : v.y; }
void SetCoord(engine::Vec3& v, int c, float f) { (c == 0 ? v.x : (c == 1 ? v.y : v.z)) = f; }
void SetCoord(engine::Vec2& v, int c, float f) { (c == 0 ? v.x : v.y) = f; }

// Keys at integer times through coordinate c of the points, every tangent smoothed with weight 0.
// A curve that already has as many keys keeps its storage.
template <class V> void CurveThrough(const std::vector<V>& points, int c, engine::AnimationCurve& curve) {
    const int n = static_cast<int>(points.size());
    // A curve filled here before has its keys at 0 .. n - 1, so rewriting key i at time i keeps
    // their order and the indices stay valid.
    if (curve.length() == n) {
        for (int i = 0; i < n; ++i) {
            curve.MoveKey(i, engine::Keyframe(static_cast<float>(i), Coord(points[static_cast<size_t>(i)], c)));
        }
    } else {
        std::vector<engine::Keyframe> keys;
        keys.reserve(points.size());
        for (int i = 0; i < n; ++i) {
            keys.emplace_back(static_cast<float>(i), Coord(points[static_cast<size_t>(i)], c));
        }
        curve.SetKeys(std::move(keys));
    }
    // A second pass, so that every key has its new value before any tangent is smoothed.
    for (int i = 0; i < n; ++i) {
        curve.SmoothTangents(i, 0.0f);
    }
}

// Curve points between i and i + 1, or 0 when none are inserted.
int64_t SegmentCount(float distance, float segmentSize) {
    // The negated test also turns away NaN.
    if (!(segmentSize > 0.0f) || !std::isfinite(segmentSize)) {
        return 0;
    }
    // Float32 like every other step of the maps.
    const float k = std::trunc(distance / segmentSize);
    // Distance 10 with size 3 gives 3.33, cut to 3, so two points go in; below 2 there is nothing
    // to insert. The bound is compared as double because INT32_MAX becomes 2147483648 as a float,
    // which would let that value pass.
    if (!(k >= 2.0f) || static_cast<double>(k) > static_cast<double>(INT32_MAX)) {
        return 0;
    }
    return static_cast<int64_t>(k);
}

// `out` must be a different vector from `in`, as it is cleared before `in` is read; `curves` must
// hold at least N curves.
template <class V, int N>
void Smooth(const std::vector<V>& in, float segmentSize, std::vector<V>& out, engine::AnimationCurve* curves) {
    out.clear();
    if (in.empty()) {
        return;
    }
    bool built = false;
    for (size_t i = 0; i < in.size(); ++i) {
        out.push_back(in[i]);
        if (i + 1 >= in.size()) {
            break;
        }
        const int64_t k = SegmentCount(V::Distance(in[i], in[i + 1]), segmentSize);
        if (k == 0) {
            continue;
        }
        if (!built) {
            for (int c = 0; c < N; ++c) {
                CurveThrough(in, c, curves[c]);
            }
            built = true;
        }
        // Both ends are input points, so s skips 0 and k. With i = 2 and k = 4 the times are 2.25,
        // 2.5 and 2.75.
        for (int64_t s = 1; s < k; ++s) {
            const float t = static_cast<float>(i) + static_cast<float>(s) / static_cast<float>(k);
            V p;
            for (int c = 0; c < N; ++c) {
                SetCoord(p, c, curves[c].Evaluate(t));
            }
            out.push_back(p);
        }
    }
}

} // namespace

std::vector<engine::Vec3> LineSmoother::SmoothLine(const std::vector<engine::Vec3>& inputPoints,
                                                   float segmentSize) {
    std::vector<engine::Vec3> out;
    engine::AnimationCurve curves[3];
    Smooth<engine::Vec3, 3>(inputPoints, segmentSize, out, curves);
    return out;
}

std::vector<engine::Vec2> LineSmoother::SmoothLine(const std::vector<engine::Vec2>& inputPoints,
                                                   float segmentSize) {
    std::vector<engine::Vec2> out;
    engine::AnimationCurve curves[2];
    Smooth<engine::Vec2, 2>(inputPoints, segmentSize, out, curves);
    return out;
}

void LineSmoother::SmoothLineInto(const std::vector<engine::Vec3>& inputPoints, float segmentSize,
                                  std::vector<engine::Vec3>& out, Workspace& work) {
    Smooth<engine::Vec3, 3>(inputPoints, segmentSize, out, work.curves);
}
