// Drawing 1 600 chunk-sized meshes (17 × 17 vertices, 512 triangles each) with one material at
// 1280 × 720 on the GL device, against an empty frame and against a raw GL loop that makes the
// same draws from buffers it uploaded once. Goal: the device within 1.5 × the raw loop. The
// counter "uploads" is the device's texture and mesh uploads per frame once nothing changes
// (goal 0). BM_SceneChunks draws the same board as scene objects through a camera, one engine frame
// step per iteration.
//
// The raw loop is the one place outside the device that calls GL: it is the yardstick.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlDevice.h"

namespace {

using namespace engine;

// The board's width of 40 is a literal wherever positions are worked out, so changing this count
// alone adds or drops rows in z. The camera aims at the middle of a 160 × 160 unit board.
constexpr int kMeshes = 1600;
// Vertices along one side, so 16 quads a side and 16 × 16 × 2 = 512 triangles. The 0.25 spacing
// gives 16 × 0.25 = 4 units, the step between chunks, and the texture coordinates divide by the
// same 16, so all three must change together.
constexpr int kSide = 17;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// State shared by the benchmarks: the GL context and device, the meshes with their matrices, and
// an engine whose camera supplies the matrices. If no context can be made, the constructor returns
// early with device still null, which is what each benchmark tests before touching anything else.
struct Scene {
    std::unique_ptr<Engine> engine;
    Camera* camera = nullptr;
    bool placed = false;
    std::unique_ptr<GlContext> context;
    std::unique_ptr<GlDevice> device;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<Mat4> models;
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Material> material;
    Mat4 view, projection;
    std::string error;

    Scene() {
        context = GlContext::CreateHeadless(error);
        if (!context) {
            return;
        }
        device = std::make_unique<GlDevice>(context.get());
        RenderDevice::SetCurrent(device.get());
        texture = std::make_shared<Texture2D>(64, 64, TextureFormat::RGBA32, true);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // A checkerboard of 8 × 8 texel squares, picked by the parity of the two square
                // indices: (8, 0) gives 1 + 0 = 1, the green one, and (8, 8) gives 1 + 1 = 2, the
                // brown one.
                texture->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? Color(0.3f, 0.6f, 0.2f, 1) : Color(0.5f, 0.4f, 0.2f, 1));
            }
        }
        texture->Apply();
        material = std::make_shared<Material>(Shader::Find("vkta/Unlit"));
        material->setMainTexture(texture);
        // A 40 × 40 board of chunks, each 4 × 4 units, seen from above.
        for (int i = 0; i < kMeshes; ++i) {
            auto m = std::make_shared<Mesh>("chunk");
            std::vector<Vec3> v;
            std::vector<Vec2> uv;
            for (int z = 0; z < kSide; ++z) {
                for (int x = 0; x < kSide; ++x) {
                    // The remainder runs from 0 to 4, so heights stay between 0 and 0.4. For x =
                    // 2, z = 1, i = 0 it is (14 + 3) % 5 = 2, a height of 0.2. Adding i shifts the
                    // pattern from one chunk to the next.
                    v.emplace_back(static_cast<float>(x) * 0.25f, 0.1f * static_cast<float>((x * 7 + z * 3 + i) % 5),
                                   static_cast<float>(z) * 0.25f);
                    uv.emplace_back(static_cast<float>(x) / 16.0f, static_cast<float>(z) / 16.0f);
                }
            }
            std::vector<int> t;
            for (int z = 0; z + 1 < kSide; ++z) {
                for (int x = 0; x + 1 < kSide; ++x) {
                    const int a = z * kSide + x;
                    // Two triangles a quad, wound the same way and sharing the edge from a + 1 to
                    // a + kSide. The first quad gives 0, 17, 1 and 1, 17, 18.
                    t.insert(t.end(), {a, a + kSide, a + 1, a + 1, a + kSide, a + kSide + 1});
                }
            }
            m->SetVertices(v);
            m->SetUVs(0, uv);
            m->SetTriangles(t);
            meshes.push_back(m);
            // The division is done on integers before the cast, which gives whole rows: i = 85
            // lands in column 5, row 2, at (20, 0, 8). BM_SceneChunks repeats this formula for its
            // objects, and the two must agree for the boards to match.
            models.push_back(Mat4::Translate(Vec3(static_cast<float>(i % 40) * 4.0f, 0.0f, static_cast<float>(i / 40) * 4.0f)));
        }
        // Every path sees the board through the same camera.
        engine = std::make_unique<Engine>();
        Screen::SetResolution(kWidth, kHeight);
        SceneObject* eye = SceneObject::Create("Eye");
        eye->transform()->setPosition(Vec3(80, 120, -40));
        eye->transform()->LookAt(Vec3(80, 0, 80));
        camera = eye->AddComponent<Camera>();
        // The farthest board corner is about 247 units from the eye, so nothing is cut off by the
        // far plane. It is set before the projection is read below.
        camera->setFarClipPlane(1000.0f);
        camera->setClearFlags(CameraClearFlags::SolidColor);
        // Both matrices are copies taken once. Moving the camera later would change what
        // BM_SceneChunks draws but not what Frame and the raw loop draw.
        view = camera->worldToCameraMatrix();
        projection = camera->projectionMatrix();
    }
    ~Scene() { Close(); }
    // GL objects and the engine go while the process's other state still stands.
    void Close() {
        // The context is not released here: the device was given a bare pointer to it, so it has
        // to outlive the device. It goes afterwards, when the members are destroyed.
        meshes.clear();
        material.reset();
        texture.reset();
        device.reset();
        engine.reset();
    }

    // One frame straight through the device, without the engine. With draw false, the begin,
    // clear, end and wait remain, so the gap between BM_EmptyFrame and BM_DeviceChunks is the cost
    // of the draws.
    void Frame(bool draw) {
        device->BeginFrame(FrameInfo{kWidth, kHeight, 0.0f, 0});
        ViewSetup v;
        v.viewport = PixelRect{0, 0, kWidth, kHeight};
        v.clear = kClearColor | kClearDepth;
        v.clearColor = Color(0, 0, 0, 1);
        device->BeginView(v);
        if (draw) {
            // One record serves the whole loop, and only the mesh and its matrix change between
            // draws. The pointers in it are borrowed from the Scene.
            MeshDraw d;
            d.material = material.get();
            d.mainTexture = texture.get();
            d.view = view;
            d.projection = projection;
            for (size_t i = 0; i < meshes.size(); ++i) {
                d.mesh = meshes[i].get();
                d.model = models[i];
                device->DrawMesh(d);
            }
        }
        device->EndView();
        device->EndFrame();
        // Waits until GL has finished the submitted work, so an iteration's time covers the
        // rendering and not just the queuing of commands.
        glFinish();
    }
};

// Returns the owning pointer by reference so that main can destroy the Scene at a chosen moment
// instead of leaving it to static destruction.
std::unique_ptr<Scene>& Holder() {
    static std::unique_ptr<Scene> s;
    return s;
}

// Builds the Scene on the first call. One that failed to get a context is kept as well, so later
// benchmarks report the same error without trying again.
Scene& S() {
    if (!Holder()) {
        Holder() = std::make_unique<Scene>();
    }
    return *Holder();
}

void BM_EmptyFrame(benchmark::State& state) {
    Scene& s = S();
    if (!s.device) {
        state.SkipWithError(("no GL context: " + s.error).c_str());
        return;
    }
    for (auto _ : state) {
        s.Frame(false);
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_DeviceChunks(benchmark::State& state) {
    Scene& s = S();
    if (!s.device) {
        state.SkipWithError(("no GL context: " + s.error).c_str());
        return;
    }
    s.Frame(true); // first use uploads
    int uploads = 0;
    int frames = 0;
    for (auto _ : state) {
        s.Frame(true);
        // Read after every frame and summed, then divided by the frame count below: one mesh
        // upload in each of 50 frames would show as 50 / 50 = 1.
        const RenderCounters c = s.device->counters();
        uploads += c.textureUploads + c.meshUploads;
        ++frames;
    }
    state.counters["uploads"] = frames ? static_cast<double>(uploads) / frames : 0.0;
    state.counters["draws"] = s.device->counters().draws;
}
BENCHMARK(BM_DeviceChunks)->Unit(benchmark::kMillisecond);

// The same board as scene objects, drawn by a camera through the scene walk: one engine frame step
// per iteration (what the game pays per frame).
void BM_SceneChunks(benchmark::State& state) {
    Scene& s = S();
    if (!s.device) {
        state.SkipWithError(("no GL context: " + s.error).c_str());
        return;
    }
    // The framework may call this more than once: the board is built the first time.
    for (size_t i = s.placed ? s.meshes.size() : 0; i < s.meshes.size(); ++i) {
        // These objects stay in the engine after this benchmark ends. The other benchmarks never
        // step the engine, so their draws are unaffected.
        SceneObject* o = SceneObject::Create("chunk");
        o->transform()->setPosition(Vec3(static_cast<float>(i % 40) * 4.0f, 0.0f, static_cast<float>(i / 40) * 4.0f));
        s.meshes[i]->RecalculateBounds();
        o->AddComponent<MeshFilter>()->setSharedMesh(s.meshes[i]);
        o->AddComponent<MeshRenderer>()->setSharedMaterial(s.material);
    }
    s.placed = true;
    Engine& engine = *s.engine;
    engine.Step(1.0f / 60.0f); // first use uploads
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        glFinish();
    }
    // Both counters are read once after the loop, unlike the average over frames in
    // BM_DeviceChunks.
    state.counters["draws"] = s.device->counters().draws;
    state.counters["uploads"] = s.device->counters().textureUploads + s.device->counters().meshUploads;
}
BENCHMARK(BM_SceneChunks)->Unit(benchmark::kMillisecond);

// The version directive has to be the very first text of the shader, so it follows the opening
// parenthesis directly. Locations 0 and 3 must match the attribute indices set up in
// BM_RawGlChunks.
const char* kRawVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec2 a_uv0;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec2 v_uv;
void main() {
    v_uv = a_uv0;
    gl_Position = u_projection * u_view * u_model * vec4(a_position, 1.0);
}
)";
// u_tex is never assigned; samplers start at 0, which is the texture unit the loop binds to.
// Fragment shaders in this GLSL version have no default float precision, so the precision line is
// required.
const char* kRawFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D u_tex;
uniform vec4 u_color;
out vec4 o_color;
void main() { o_color = texture(u_tex, v_uv) * u_color; }
)";

void BM_RawGlChunks(benchmark::State& state) {
    Scene& s = S();
    if (!s.device) {
        state.SkipWithError(("no GL context: " + s.error).c_str());
        return;
    }
    auto compile = [](GLenum stage, const char* src) {
        GLuint id = glCreateShader(stage);
        glShaderSource(id, 1, &src, nullptr);
        glCompileShader(id);
        return id;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kRawVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kRawFragment));
    glLinkProgram(program);
    const GLint model = glGetUniformLocation(program, "u_model");
    const GLint view = glGetUniformLocation(program, "u_view");
    const GLint proj = glGetUniformLocation(program, "u_projection");
    const GLint color = glGetUniformLocation(program, "u_color");
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Uploads level 0 only, reading 64 × 64 × 4 = 16 384 bytes. The smaller levels are generated
    // next, and the minifying filter set below needs them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.texture->GetRawTextureData().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    struct Buffers {
        GLuint vao, vbo, ibo;
        GLsizei count;
    };
    std::vector<Buffers> buffers;
    for (const auto& m : s.meshes) {
        Buffers b{};
        glGenVertexArrays(1, &b.vao);
        glBindVertexArray(b.vao);
        std::vector<float> data;
        for (int i = 0; i < m->vertexCount(); ++i) {
            const Vec3 p = m->vertices()[static_cast<size_t>(i)];
            const Vec2 t = m->uv(0)[static_cast<size_t>(i)];
            // Position and texture coordinate interleaved as five floats, hence the stride of 20
            // bytes and the offset of 12 for the coordinate below.
            data.insert(data.end(), {p.x, p.y, p.z, t.x, t.y});
        }
        glGenBuffers(1, &b.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
        std::vector<GLuint> idx;
        for (int i : m->triangles()) {
            idx.push_back(static_cast<GLuint>(i));
        }
        glGenBuffers(1, &b.ibo);
        // The index buffer binding is recorded in the bound vertex array, so this must happen
        // while b.vao is bound. The draw loop then needs to bind only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
        b.count = static_cast<GLsizei>(idx.size());
        buffers.push_back(b);
    }
    glBindVertexArray(0);
    s.device->BeginFrame(FrameInfo{kWidth, kHeight, 0.0f, 0});
    // The raw draws go to the device's own screen framebuffer at the same size.
    const GLuint fbo = s.device->screenFramebuffer();
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        // Clearing depth obeys the depth mask, so writes must be on before the clear or the
        // previous frame's depth would remain.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform4f(color, 1, 1, 1, 1);
        glUniformMatrix4fv(view, 1, GL_FALSE, s.view.m);
        glUniformMatrix4fv(proj, 1, GL_FALSE, s.projection.m);
        for (size_t i = 0; i < buffers.size(); ++i) {
            // Per mesh the loop does just three things: set one matrix, bind one vertex array,
            // draw 1 536 indices.
            glUniformMatrix4fv(model, 1, GL_FALSE, s.models[i].m);
            glBindVertexArray(buffers[i].vao);
            glDrawElements(GL_TRIANGLES, buffers[i].count, GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
        glFinish();
    }
    // Each call builds its own buffers, so they are deleted here and do not add up if the
    // framework calls the function again.
    for (auto& b : buffers) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    glDeleteTextures(1, &tex);
    glDeleteProgram(program);
}
BENCHMARK(BM_RawGlChunks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the Scene after the last benchmark and before static destructors run. If no
    // benchmark asked for it, the holder is empty and this does nothing.
    Holder().reset();
    return 0;
}
