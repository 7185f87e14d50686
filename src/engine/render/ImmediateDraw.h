#pragma once
// Immediate-mode drawing: primitives built vertex by vertex and drawn at End, for overlays that
// cameras do not own (a view frame, an upscaling quad).
//
// Inside a camera's after-render hooks they draw into that camera's target with the camera's
// matrices; outside a camera render they draw onto the screen (identity matrices until loaded).
// A material pass set with SetPass is used by the primitives that follow. PushMatrix and PopMatrix
// save and restore both the model-view and the projection matrix.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Material;

class ImmediateDraw {
public:
    static void PushMatrix();
    static void PopMatrix();
    static void LoadIdentity();
    // Projection over the unit square: (0, 0) bottom-left to (1, 1) top-right; model-view identity.
    static void LoadOrtho();
    static void LoadProjectionMatrix(const Mat4& m);
    static void MultMatrix(const Mat4& m);
    static Mat4 modelview();
    static Mat4 projection();

    // The material (and its pass) the next primitives draw with; false without a material.
    static bool SetPass(const Material* material, int pass = 0);

    static void Begin(ImmediateMode mode);
    static void Color(const engine::Color& c);
    static void TexCoord(const Vec2& uv);
    static void TexCoord2(float u, float v) { TexCoord(Vec2(u, v)); }
    static void Vertex(const Vec3& p);
    static void Vertex3(float x, float y, float z) { Vertex(Vec3(x, y, z)); }
    // Draws what was built since Begin (nothing without a device).
    static void End();

    // The scene walk brackets each camera render with these.
    static void BeginCamera(const Mat4& view, const Mat4& projection);
    static void EndCamera();
};

} // namespace engine
