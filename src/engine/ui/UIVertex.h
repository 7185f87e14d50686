#pragma once
// One vertex of a UI mesh.
#include "engine/math/Math.h"

namespace engine {

struct UIVertex {
    Vec3 position;
    Vec3 normal{0.0f, 0.0f, -1.0f};
    Vec4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    Color32 color{255, 255, 255, 255};
    Vec2 uv0;
    Vec2 uv1;
    Vec2 uv2;
    Vec2 uv3;

    static UIVertex simpleVert() { return UIVertex{}; }
};

} // namespace engine
