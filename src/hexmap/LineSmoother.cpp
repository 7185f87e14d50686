#include "hexmap/LineSmoother.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/assets/AnimationCurve.h"

namespace Ostrel {

namespace {

// The number of curve segments between two points, or 0 when none are to be inserted.
int64_t SegmentCount(float distance, float segmentSize) {
    if (!(segmentSize > 0.0f) || !std::isfinite(segmentSize)) {
        return 0;
    }
    const double k = std::trunc(static_cast<double>(distance) / static_cast<double>(segmentSize));
    if (!(k >= 0.0) || k > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    return static_cast<int64_t>(k);
}

template <class V, int N> std::vector<V> Smooth(const std::vector<V>& input, float segmentSize) {
    std::array<engine::AnimationCurve, N> curves;
    for (int c = 0; c < N; ++c) {
        std::vector<engine::Keyframe> keys;
        keys.reserve(input.size());
        for (size_t i = 0; i < input.size(); ++i) {
            keys.emplace_back(static_cast<float>(i), input[i][c]);
        }
        curves[static_cast<size_t>(c)].SetKeys(std::move(keys));
        for (int i = 0; i < curves[static_cast<size_t>(c)].length(); ++i) {
            curves[static_cast<size_t>(c)].SmoothTangents(i, 0.0f);
        }
    }
    std::vector<V> out;
    out.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        out.push_back(input[i]);
        if (i + 1 >= input.size()) {
            break;
        }
        const int64_t k = SegmentCount((input[i + 1] - input[i]).Magnitude(), segmentSize);
        for (int64_t s = 1; s < k; ++s) {
            const float t = static_cast<float>(i) + static_cast<float>(static_cast<double>(s) / k);
            V p;
            for (int c = 0; c < N; ++c) {
                p[c] = curves[static_cast<size_t>(c)].Evaluate(t);
            }
            out.push_back(p);
        }
    }
    return out;
}

} // namespace

std::vector<engine::Vec3> LineSmoother::SmoothLine(const std::vector<engine::Vec3>& inputPoints,
                                                   float segmentSize) {
    return Smooth<engine::Vec3, 3>(inputPoints, segmentSize);
}

std::vector<engine::Vec2> LineSmoother::SmoothLine(const std::vector<engine::Vec2>& inputPoints,
                                                   float segmentSize) {
    return Smooth<engine::Vec2, 2>(inputPoints, segmentSize);
}

} // namespace Ostrel
