// Movement paths on the board: one instance of the path template per shown path, its three line
// renderers (the body and the two end pieces) fed with smoothed points set on the ground.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "engine/serial/Instantiate.h"
#include "hexmap/HexMap.h"
#include "hexmap/LineSmoother.h"
#include "hexmap/MapAssetLoader.h"

namespace Ostrel {

namespace {

constexpr float kSegment = 3.0f;
constexpr float kPush = 3.0f;
constexpr float kWidth = 5.0f;

// Passes null through, so a missing child and a child without a renderer both end in the single
// check in ShowPath.
engine::LineRenderer* LineOf(engine::SceneObject* o) {
    return o ? o->GetComponent<engine::LineRenderer>() : nullptr;
}

} // namespace

int32_t HexMap::ShowPath(std::vector<engine::Vec3>& path) {
    if (path.empty()) {
        return 0;
    }
    // Tested before anything is instantiated, because incrementing the index past the int32_t
    // maximum would be signed overflow.
    if (lineIndex == std::numeric_limits<int32_t>::max()) {
        throw std::overflow_error("HexMap.ShowPath: no path id is left");
    }
    const auto tpl = MapAssetLoader::Current().LoadTemplate("prefabs-path", "Path");
    if (!tpl) {
        throw std::runtime_error("HexMap.ShowPath: the bundle \"prefabs-path\" gives no object template \"Path\"");
    }
    engine::SceneObject* instance = engine::Instantiate(*tpl, transform(), true);
    engine::LineRenderer* body = LineOf(instance);
    engine::LineRenderer* startPiece = LineOf(instance->childCount() > 0 ? instance->child(0) : nullptr);
    engine::LineRenderer* endPiece = LineOf(instance->childCount() > 1 ? instance->child(1) : nullptr);
    if (!body || !startPiece || !endPiece) {
        // The instance already hangs under the map at this point, so it has to be removed before
        // the throw or it would stay in the scene with no id to hide it by.
        engine::Engine::DestroyImmediate(instance);
        throw std::runtime_error("HexMap.ShowPath: \"Path\" needs a line renderer on itself and on its first two "
                                 "children");
    }

    // Runs only after the template checks, which is what keeps the caller's array unchanged when
    // they throw. A path ending (0,0,0), (10,0,0) now ends at x = 13; a single point has no
    // direction and stays put.
    if (path.size() > 1) {
        const engine::Vec3 d = (path.back() - path[path.size() - 2]).Normalized();
        path.back() = path.back() + d * kPush;
    }
    // Replaces each point's y with the ground height at its x and z, so the heights passed in by
    // the caller do not reach the drawn lines.
    const auto grounded = [this](std::vector<engine::Vec3> points) {
        for (engine::Vec3& p : points) {
            p.y = GetHeight(p.x, p.z);
        }
        return points;
    };
    try {
        const std::vector<engine::Vec3> p = grounded(LineSmoother::SmoothLine(path, kSegment));
        const int n = static_cast<int>(p.size());
        // Splits the n smoothed points into overlapping pieces. For n = 10, t = 3, e = 7, first =
        // 2 and count = 7: the start piece spans points 0 to 3, the body takes 2 to 8 and the end
        // piece spans 7 to 9. The clamps keep short paths in range: n = 1 gives 0 for t, e and
        // first, and a count of 1.
        const int t = std::min(3, n - 1);
        const int e = std::clamp(n - 3, 0, n - 1);
        const int first = std::clamp(t - 1, 0, n - 1);
        const int count = std::min(std::clamp(n - t, 0, n), n - first);
        body->SetPositions(std::vector<engine::Vec3>(p.begin() + first, p.begin() + first + count));
        // Each end piece is smoothed anew from just its two end points, so the result is grounded
        // again.
        startPiece->SetPositions(grounded(LineSmoother::SmoothLine({p[0], p[static_cast<size_t>(t)]}, kSegment)));
        endPiece->SetPositions(
            grounded(LineSmoother::SmoothLine({p[static_cast<size_t>(e)], p[static_cast<size_t>(n - 1)]}, kSegment)));
        for (engine::LineRenderer* line : {body, startPiece, endPiece}) {
            line->SetWidth(kWidth, kWidth);
        }
    } catch (...) {
        engine::Engine::DestroyImmediate(instance);
        throw;
    }
    // The id is taken only once all three lines are filled, so a failed call uses none up.
    const int32_t id = lineIndex++;
    lines[id] = instance;
    return id;
}

void HexMap::HidePath(int32_t id) {
    const auto it = lines.find(id);
    if (it == lines.end()) {
        return;
    }
    // The object may already be gone by other means; its entry is erased either way, so a second
    // call with the same id finds nothing.
    if (engine::SceneObject* o = it->second.get()) {
        engine::Engine::Destroy(o);
    }
    lines.erase(it);
}

} // namespace Ostrel
