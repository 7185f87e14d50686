/*
 * Keeps one static drawing state and turns Begin, Vertex and End calls into a batch for the
 * current RenderDevice. Matrices, material, colour and texture coordinate persist between
 * primitives; Begin replaces only the batch. Each vertex takes the colour and coordinate current
 * when it is added, while material and matrices are read at End. BeginCamera and EndCamera swap
 * the matrices around a camera render, on a stack separate from the one PushMatrix uses.
 */
#include "engine/render/ImmediateDraw.h"

#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SceneRenderer.h"

namespace engine {
namespace {
struct Matrices {
    Mat4 modelview = Mat4::identity();
    Mat4 projection = Mat4::identity();
};

struct DrawState {
    Matrices current;
    std::vector<Matrices> pushed;
    std::vector<Matrices> cameras; // saved state of each camera render entered
    // Not owned, so the material must stay alive until the End that draws with it.
    const Material* material = nullptr;
    int pass = 0;
    bool building = false;
    ImmediateBatch batch;
    engine::Color color = engine::Color::white();
    Vec2 uv;
};

// First use registers a reset hook that assigns a fresh DrawState, dropping both stacks, the
// material and any half-built batch.
DrawState& S() {
    static DrawState state;
    static std::once_flag hook;
    std::call_once(hook, [] { Engine::AddResetHook([] { S() = DrawState(); }); });
    return state;
}
} // namespace

void ImmediateDraw::PushMatrix() {
    S().pushed.push_back(S().current);
}

void ImmediateDraw::PopMatrix() {
    DrawState& s = S();
    if (s.pushed.empty()) {
        Log::Error("ImmediateDraw.PopMatrix: the matrix stack is empty.");
        return;
    }
    s.current = s.pushed.back();
    s.pushed.pop_back();
}

void ImmediateDraw::LoadIdentity() {
    S().current.modelview = Mat4::identity();
}

void ImmediateDraw::LoadOrtho() {
    S().current.modelview = Mat4::identity();
    S().current.projection = Mat4::Ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
}

void ImmediateDraw::LoadProjectionMatrix(const Mat4& m) {
    S().current.projection = m;
}
// Multiplies on the right: with T loaded, passing R leaves T * R, so the order of calls matters.
void ImmediateDraw::MultMatrix(const Mat4& m) {
    S().current.modelview = S().current.modelview * m;
}
Mat4 ImmediateDraw::modelview() {
    return S().current.modelview;
}
Mat4 ImmediateDraw::projection() {
    return S().current.projection;
}

bool ImmediateDraw::SetPass(const Material* material, int pass) {
    S().material = material;
    S().pass = pass;
    return material != nullptr;
}

void ImmediateDraw::Begin(ImmediateMode mode) {
    DrawState& s = S();
    s.building = true;
    s.batch = ImmediateBatch();
    s.batch.mode = mode;
}

void ImmediateDraw::Color(const engine::Color& c) {
    S().color = c;
}
void ImmediateDraw::TexCoord(const Vec2& uv) {
    S().uv = uv;
}

void ImmediateDraw::Vertex(const Vec3& p) {
    DrawState& s = S();
    if (!s.building) {
        Log::Error("ImmediateDraw.Vertex outside Begin and End.");
        return;
    }
    s.batch.vertices.push_back({p, s.color, s.uv});
}

void ImmediateDraw::End() {
    DrawState& s = S();
    if (!s.building) {
        Log::Error("ImmediateDraw.End without Begin.");
        return;
    }
    // Cleared before the early return below, so a primitive that is empty or has no device still
    // ends, and a second End logs an error.
    s.building = false;
    RenderDevice* device = RenderDevice::Current();
    if (!device || s.batch.vertices.empty()) {
        return;
    }
    if (!SceneRenderer::currentCamera()) {
        // Outside a camera render the screen is the target.
        device->SetTarget(nullptr);
        device->SetViewport({0, 0, Screen::width(), Screen::height()});
    }
    s.batch.material = s.material;
    s.batch.pass = s.pass;
    // Vertices go to the device as given; the model-view matrix travels as the view, so the model
    // stays identity.
    s.batch.model = Mat4::identity();
    s.batch.view = s.current.modelview;
    s.batch.projection = s.current.projection;
    device->DrawImmediate(s.batch);
}

// Saves the outer matrices, so a camera render entered inside another gives them back at its
// EndCamera.
void ImmediateDraw::BeginCamera(const Mat4& view, const Mat4& projection) {
    DrawState& s = S();
    s.cameras.push_back(s.current);
    s.current = {view, projection};
}

void ImmediateDraw::EndCamera() {
    DrawState& s = S();
    if (s.cameras.empty()) {
        return;
    }
    s.current = s.cameras.back();
    s.cameras.pop_back();
}

} // namespace engine
