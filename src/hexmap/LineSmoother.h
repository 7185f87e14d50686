#pragma once
// Smooths a polyline: the input points with points of an interpolating curve inserted between
// them, about `segmentSize` apart. A component type without data, so templates may carry it; its
// operations are static.
#include <string>
#include <vector>

#include "engine/assets/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

class LineSmoother : public engine::Behaviour {
public:
    std::string typeName() const override { return "LineSmoother"; }

    // Every input point in order; between points i and i + 1, k - 1 curve points at times i + s / k
    // (s = 1 .. k - 1), k being their distance over `segmentSize` truncated, when k >= 2. A segment
    // size that is not a positive finite number, or a count that does not fit 32 bits, inserts
    // nothing: the input comes back as it is.
    static std::vector<engine::Vec3> SmoothLine(const std::vector<engine::Vec3>& inputPoints, float segmentSize);
    static std::vector<engine::Vec2> SmoothLine(const std::vector<engine::Vec2>& inputPoints, float segmentSize);

    // The curves of one caller, kept between calls so that smoothing the same number of points
    // again allocates nothing.
    struct Workspace {
        engine::AnimationCurve curves[3];
    };
    // The same as SmoothLine into `out`, reusing its storage and the workspace's.
    static void SmoothLineInto(const std::vector<engine::Vec3>& inputPoints, float segmentSize,
                               std::vector<engine::Vec3>& out, Workspace& work);
};
