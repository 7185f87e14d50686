#pragma once
// Lines drawn only in the editor's views. At run time (and here, where no editor view exists)
// they do nothing, so callers may leave them in place.
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace engine {

class DebugDraw {
public:
    static void DrawLine(Vec3 /*start*/, Vec3 /*end*/, Color /*color*/ = Color(1, 1, 1, 1),
                         float /*duration*/ = 0.0f) {}
    static void DrawRay(Vec3 /*start*/, Vec3 /*dir*/, Color /*color*/ = Color(1, 1, 1, 1),
                        float /*duration*/ = 0.0f) {}
};

} // namespace engine
