#include "engine/render/gl/GlDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/ScreenFrame.h"
#include "engine/render/UploadTracker.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlPrograms.h"

namespace engine {
namespace {

// One vertex as the shared vertex stage reads it (meshes and immediate-mode batches).
struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
    float uv0[2];
    float uv1[2];
    float tangent[4];
};

// The shared vertex stage's attributes over a vertex type with the members position, normal,
// color (four bytes), uv0, uv1 and tangent: Vertex for meshes and immediate batches, UIVertex for UI
// batches, which are sent as they are.
template <class V>
void VertexLayout() {
    static_assert(sizeof(V::position) == 3 * sizeof(float) && sizeof(V::normal) == 3 * sizeof(float) &&
                  sizeof(V::color) == 4 && sizeof(V::uv0) == 2 * sizeof(float) &&
                  sizeof(V::uv1) == 2 * sizeof(float) && sizeof(V::tangent) == 4 * sizeof(float));
    const auto stride = static_cast<GLsizei>(sizeof(V));
    auto attribute = [stride](GLuint slot, GLint size, GLenum type, size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, type, type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attribute(kAttribPosition, 3, GL_FLOAT, offsetof(V, position));
    attribute(kAttribNormal, 3, GL_FLOAT, offsetof(V, normal));
    attribute(kAttribColor, 4, GL_UNSIGNED_BYTE, offsetof(V, color));
    attribute(kAttribUv0, 2, GL_FLOAT, offsetof(V, uv0));
    attribute(kAttribUv1, 2, GL_FLOAT, offsetof(V, uv1));
    attribute(kAttribTangent, 4, GL_FLOAT, offsetof(V, tangent));
}

GLenum WrapOf(TextureWrapMode m) {
    switch (m) {
    case TextureWrapMode::Clamp:
        return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror:
    case TextureWrapMode::MirrorOnce:
        return GL_MIRRORED_REPEAT;
    case TextureWrapMode::Repeat:
        break;
    }
    return GL_REPEAT;
}

void Sampling(const Texture& t, bool mips) {
    const FilterMode f = t.filterMode();
    GLenum mag = f == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLenum min = mag;
    if (mips) {
        min = f == FilterMode::Point      ? GL_NEAREST_MIPMAP_NEAREST
              : f == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                          : GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(WrapOf(t.wrapModeU())));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(WrapOf(t.wrapModeV())));
}

void Swizzle(GLint r, GLint g, GLint b, GLint a) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, r);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, g);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, b);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, a);
}

// How a format of bytes is stored, and how the sampler reads it back as RGBA.
struct ByteLayout {
    GLint internal;
    GLenum format;
    GLint swizzle[4];
};

const ByteLayout* ByteLayoutOf(TextureFormat f) {
    static const ByteLayout alpha8{GL_R8, GL_RED, {GL_ONE, GL_ONE, GL_ONE, GL_RED}};
    static const ByteLayout rgb24{GL_RGB8, GL_RGB, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    static const ByteLayout rgba32{GL_RGBA8, GL_RGBA, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    // Bytes are A, R, G, B: read them as RGBA and let the sampler reorder.
    static const ByteLayout argb32{GL_RGBA8, GL_RGBA, {GL_GREEN, GL_BLUE, GL_ALPHA, GL_RED}};
    switch (f) {
    case TextureFormat::Alpha8:
        return &alpha8;
    case TextureFormat::RGB24:
        return &rgb24;
    case TextureFormat::RGBA32:
        return &rgba32;
    case TextureFormat::ARGB32:
        return &argb32;
    case TextureFormat::RFloat:
    case TextureFormat::RGBAFloat:
        break;
    }
    return nullptr;
}

void SetMatrix(GLint loc, const Mat4& m) {
    if (loc >= 0) {
        glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
    }
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The value a colour property has when neither the material nor the globals set it.
Vec4 DefaultVector(const std::string& name) {
    if (name == "_Color" || name == "_FogColor" || name == "_TeamColor") {
        return Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    return Vec4();
}

GLenum ModeOf(MeshTopology t) {
    switch (t) {
    case MeshTopology::Lines:
        return GL_LINES;
    case MeshTopology::LineStrip:
        return GL_LINE_STRIP;
    case MeshTopology::Points:
        return GL_POINTS;
    case MeshTopology::Triangles:
    case MeshTopology::Quads:
        break;
    }
    return GL_TRIANGLES;
}

// What the screen showed, for screenshots and screen capture: read back once, on first use after
// the screen last changed.
class GlScreenSource : public ScreenFrameSource {
public:
    explicit GlScreenSource(GlDevice& device) : device_(device) {}
    void Read(int x, int y, int w, int h, Color32* out) override { device_.ReadScreen(x, y, w, h, out); }

private:
    GlDevice& device_;
};

} // namespace

struct GlDevice::State {
    struct TextureEntry {
        GLuint id = 0;
        bool mips = false;
        int sampling = -1; // filter and wraps last set on it
    };
    struct TargetEntry {
        int instance = 0;
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        uint64_t cpuVersion = ~0ull; // the CPU pixels the GL picture holds
    };
    struct SubMeshRange {
        GLenum mode = GL_TRIANGLES;
        size_t offset = 0; // in indices
        GLsizei count = 0;
    };
    struct MeshEntry {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<SubMeshRange> subs;
    };

    // What the last draw left bound: a draw with the same material, unchanged, the same main
    // texture and unchanged globals and textures needs no program or property work at all.
    struct Bound {
        bool valid = false;
        const Material* material = nullptr;
        int instance = 0;
        uint64_t version = 0;
        uint64_t globals = 0;
        const Texture* main = nullptr;
        GlLook noMaterial = GlLook::Fallback;
        GlProgram* program = nullptr;
        std::vector<std::pair<const Texture2D*, int>> textures; // with the uploads they showed
        bool cacheable = true;
    };

    GlContext* context = nullptr;
    GlPrograms programs;
    Bound bound;
    GLuint screenFbo = 0, screenColor = 0, screenDepth = 0;
    int screenW = 0, screenH = 0;
    GLuint white = 0;
    GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    std::unordered_map<const Texture*, TextureEntry> textures;
    std::unordered_map<const Texture*, TargetEntry> targets; // keyed by the base: destructors forget it
    std::unordered_map<const Mesh*, MeshEntry> meshes;
    const RenderTexture* target = nullptr;
    ViewLighting lighting;
    FrameInfo frame;
    UploadTracker uploads;
    std::set<std::string> unknown;
    std::shared_ptr<ScreenFrameSource> screenSource;
    std::vector<Color32> screenCopy;
    bool screenCopyValid = false;
    std::vector<Vertex> scratch;
    std::vector<GLuint> scratchIndices;

    TargetEntry& Target(const RenderTexture& rt) {
        TargetEntry& e = targets[&rt];
        if (e.fbo && (e.instance != rt.instanceId() || e.width != rt.width() || e.height != rt.height())) {
            Drop(e);
        }
        if (!e.fbo) {
            bound.valid = false;
            e.instance = rt.instanceId();
            e.width = rt.width();
            e.height = rt.height();
            glGenTextures(1, &e.color);
            glBindTexture(GL_TEXTURE_2D, e.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glGenFramebuffers(1, &e.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, e.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.color, 0);
            if (rt.depth() > 0) {
                glGenRenderbuffers(1, &e.depth);
                glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, e.width, e.height);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, e.depth);
            }
            e.cpuVersion = ~0ull;
            BindTargetFbo();
        }
        // CPU writes reach the picture before the device draws into or samples it.
        if (e.cpuVersion != rt.cpuVersion()) {
            bound.valid = false;
            const std::vector<Color32>& px = rt.pixels();
            glBindTexture(GL_TEXTURE_2D, e.color);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            e.cpuVersion = rt.cpuVersion();
            uploads.CountTextureUpload();
        }
        return e;
    }

    void Drop(TargetEntry& e) {
        if (e.fbo) {
            glDeleteFramebuffers(1, &e.fbo);
        }
        if (e.color) {
            glDeleteTextures(1, &e.color);
        }
        if (e.depth) {
            glDeleteRenderbuffers(1, &e.depth);
        }
        e = TargetEntry{};
    }

    void BindTargetFbo() {
        if (target) {
            auto it = targets.find(target);
            glBindFramebuffer(GL_FRAMEBUFFER, it != targets.end() ? it->second.fbo : screenFbo);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
        }
    }

    void Screen(int w, int h) {
        if (screenFbo && w == screenW && h == screenH) {
            return;
        }
        if (screenFbo) {
            glDeleteFramebuffers(1, &screenFbo);
            glDeleteRenderbuffers(1, &screenColor);
            glDeleteRenderbuffers(1, &screenDepth);
        }
        screenW = std::max(1, w);
        screenH = std::max(1, h);
        glGenRenderbuffers(1, &screenColor);
        glBindRenderbuffer(GL_RENDERBUFFER, screenColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screenW, screenH);
        glGenRenderbuffers(1, &screenDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, screenDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, screenW, screenH);
        glGenFramebuffers(1, &screenFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // Binds the texture to the active unit, uploading it first when it changed.
    void BindTexture(const Texture* t) {
        if (const auto* rt = dynamic_cast<const RenderTexture*>(t)) {
            TargetEntry& e = Target(*rt);
            glBindTexture(GL_TEXTURE_2D, e.color);
            Sampling(*rt, false);
            bound.cacheable = false; // its picture changes with every draw into it
            return;
        }
        const auto* tex = dynamic_cast<const Texture2D*>(t);
        if (!tex || tex->width() <= 0 || tex->height() <= 0 ||
            tex->GetRawTextureData().size() < static_cast<size_t>(tex->width()) * static_cast<size_t>(tex->height())) {
            glBindTexture(GL_TEXTURE_2D, white);
            return;
        }
        bound.textures.emplace_back(tex, tex->uploadCount());
        TextureEntry& e = textures[tex];
        if (!e.id) {
            glGenTextures(1, &e.id);
            uploads.Forget(*tex);
        }
        glBindTexture(GL_TEXTURE_2D, e.id);
        if (uploads.NeedsUpload(*tex)) {
            Upload(*tex);
            e.mips = tex->mipChain() && tex->mipmapCount() > 1;
            if (e.mips) {
                glGenerateMipmap(GL_TEXTURE_2D);
            }
            e.sampling = -1;
        }
        const int sampling = static_cast<int>(tex->filterMode()) | static_cast<int>(tex->wrapModeU()) << 4 |
                             static_cast<int>(tex->wrapModeV()) << 8;
        if (e.sampling != sampling) {
            Sampling(*tex, e.mips);
            e.sampling = sampling;
        }
    }

    static void Upload(const Texture2D& t) {
        const std::vector<std::uint8_t>& raw = t.GetRawTextureData();
        const int w = t.width();
        const int h = t.height();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (const ByteLayout* l = ByteLayoutOf(t.format())) {
            glTexImage2D(GL_TEXTURE_2D, 0, l->internal, w, h, 0, l->format, GL_UNSIGNED_BYTE, raw.data());
            Swizzle(l->swizzle[0], l->swizzle[1], l->swizzle[2], l->swizzle[3]);
            return;
        }
        // Float formats are drawn as 8-bit colour: ES 3.0 does not filter float textures.
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        const bool single = t.format() == TextureFormat::RFloat;
        std::vector<std::uint8_t> px(n * 4);
        for (size_t i = 0; i < n; ++i) {
            float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            std::memcpy(c, raw.data() + i * (single ? 4 : 16), single ? 4 : 16);
            for (int k = 0; k < 4; ++k) {
                px[i * 4 + static_cast<size_t>(k)] = Color32::ToByte(c[k]);
            }
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        Swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA);
    }

    MeshEntry* MeshBuffers(const Mesh& mesh) {
        MeshEntry& e = meshes[&mesh];
        if (!e.vao) {
            uploads.Forget(mesh);
            glGenVertexArrays(1, &e.vao);
            glGenBuffers(1, &e.vbo);
            glGenBuffers(1, &e.ibo);
            glBindVertexArray(e.vao);
            glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
            VertexLayout<Vertex>();
        }
        glBindVertexArray(e.vao);
        if (!uploads.NeedsUpload(mesh)) {
            return &e;
        }
        // Streams a mesh lacks read as white colour, an upward normal and zero coordinates.
        const auto& pos = mesh.vertices();
        const auto& nor = mesh.normals();
        const auto& tan = mesh.tangents();
        const std::vector<Color32> col = mesh.colors32();
        const auto& uv0 = mesh.uv(0);
        const auto& uv1 = mesh.uv(1);
        scratch.resize(pos.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            Vertex& v = scratch[i];
            v = Vertex{{pos[i].x, pos[i].y, pos[i].z}, {0.0f, 1.0f, 0.0f}, {255, 255, 255, 255},
                       {0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};
            if (i < nor.size()) {
                v.normal[0] = nor[i].x, v.normal[1] = nor[i].y, v.normal[2] = nor[i].z;
            }
            if (i < col.size()) {
                v.color[0] = col[i].r, v.color[1] = col[i].g, v.color[2] = col[i].b, v.color[3] = col[i].a;
            }
            if (i < uv0.size()) {
                v.uv0[0] = uv0[i].x, v.uv0[1] = uv0[i].y;
            }
            if (i < uv1.size()) {
                v.uv1[0] = uv1[i].x, v.uv1[1] = uv1[i].y;
            }
            if (i < tan.size()) {
                v.tangent[0] = tan[i].x, v.tangent[1] = tan[i].y, v.tangent[2] = tan[i].z, v.tangent[3] = tan[i].w;
            }
        }
        scratchIndices.clear();
        e.subs.clear();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const SubMesh& sm = mesh.GetSubMesh(s);
            SubMeshRange r;
            r.mode = ModeOf(sm.topology);
            r.offset = scratchIndices.size();
            auto idx = [&](size_t k) { return static_cast<GLuint>(sm.indices[k] + sm.baseVertex); };
            if (sm.topology == MeshTopology::Quads) {
                for (size_t q = 0; q + 3 < sm.indices.size(); q += 4) {
                    for (size_t k : {q, q + 1, q + 2, q, q + 2, q + 3}) {
                        scratchIndices.push_back(idx(k));
                    }
                }
            } else {
                for (size_t k = 0; k < sm.indices.size(); ++k) {
                    scratchIndices.push_back(idx(k));
                }
            }
            r.count = static_cast<GLsizei>(scratchIndices.size() - r.offset);
            e.subs.push_back(r);
        }
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(Vertex)), scratch.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchIndices.size() * sizeof(GLuint)),
                     scratchIndices.data(), GL_STATIC_DRAW);
        return &e;
    }

    static void DropMesh(MeshEntry& e) {
        if (e.vao) {
            glDeleteVertexArrays(1, &e.vao);
            glDeleteBuffers(1, &e.vbo);
            glDeleteBuffers(1, &e.ibo);
        }
        e = MeshEntry{};
    }

    // Program and material values for a draw, skipped when the last draw left exactly them bound.
    GlProgram* Prepare(const Material* material, GlLook noMaterial, const Texture* mainTexture) {
        Bound& b = bound;
        if (b.valid && b.material == material && b.main == mainTexture && b.noMaterial == noMaterial &&
            b.globals == Shader::globalVersion() &&
            (!material || (b.instance == material->instanceId() && b.version == material->version()))) {
            bool same = true;
            for (const auto& [t, uploads] : b.textures) {
                same = same && t->uploadCount() == uploads;
            }
            if (same) {
                return b.program;
            }
        }
        GlProgram* p = Program(material, noMaterial);
        if (!p) {
            return nullptr;
        }
        b.textures.clear();
        b.cacheable = true;
        Properties(*p, material, mainTexture);
        b.valid = b.cacheable;
        b.material = material;
        b.instance = material ? material->instanceId() : 0;
        b.version = material ? material->version() : 0;
        b.globals = Shader::globalVersion();
        b.main = mainTexture;
        b.noMaterial = noMaterial;
        b.program = p;
        return p;
    }

    // The program for a material (null: vertex colours), its blending set up.
    GlProgram* Program(const Material* material, GlLook noMaterial) {
        bound.valid = false;
        GlLook look = noMaterial;
        std::set<std::string> defines;
        int queue = Shader::kQueueGeometry;
        if (material) {
            const std::string name = material->shaderName();
            bool known = false;
            look = GlPrograms::LookOf(name, known);
            if (!known) {
                BuiltinShaders::WarnIfUnknown(name);
                unknown.insert(name);
            }
            defines.insert(material->shaderKeywords().begin(), material->shaderKeywords().end());
            queue = material->renderQueue();
        }
        for (const std::string& k : Shader::GlobalKeywords()) {
            defines.insert(k);
        }
        GlProgram* p = programs.Get(look, defines);
        if (!p) {
            return nullptr;
        }
        glUseProgram(p->id);
        switch (GlPrograms::BlendOf(look, queue)) {
        case GlBlend::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case GlBlend::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case GlBlend::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
        case GlBlend::Tint:
            // below * (rgb * a) + below * (1 - a) = below * mix(1, rgb, a)
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
        }
        return p;
    }

    // Material values by uniform name; a value the material lacks comes from the globals.
    void Properties(const GlProgram& p, const Material* m, const Texture* mainTexture) {
        for (const GlUniform& u : p.properties) {
            if (u.type == GL_SAMPLER_2D) {
                std::shared_ptr<Texture> held;
                const Texture* t = nullptr;
                if (u.name == "_MainTex") {
                    t = mainTexture;
                } else {
                    held = m ? m->GetTexture(u.name) : nullptr;
                    if (!held) {
                        held = Shader::GetGlobalTexture(u.name);
                    }
                    t = held.get();
                }
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                BindTexture(t);
                if (auto h = p.hasTexture.find(u.name); h != p.hasTexture.end()) {
                    glUniform1f(h->second, t ? 1.0f : 0.0f);
                }
            } else if (u.type == GL_FLOAT_VEC4 && EndsWith(u.name, "_ST")) {
                const std::string tex = u.name.substr(0, u.name.size() - 3);
                const Vec2 s = m ? m->GetTextureScale(tex) : Vec2(1.0f, 1.0f);
                const Vec2 o = m ? m->GetTextureOffset(tex) : Vec2();
                glUniform4f(u.location, s.x, s.y, o.x, o.y);
            } else if (u.type == GL_FLOAT_VEC4) {
                Vec4 v = DefaultVector(u.name);
                if (m && m->HasProperty(u.name)) {
                    v = m->GetVector(u.name);
                } else {
                    Shader::TryGetGlobalVector(u.name, v);
                }
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
            } else if (u.type == GL_FLOAT) {
                float f = 0.0f;
                if (m && m->HasProperty(u.name)) {
                    f = m->GetFloat(u.name);
                } else {
                    Shader::TryGetGlobalFloat(u.name, f);
                }
                glUniform1f(u.location, f);
            }
        }
        glActiveTexture(GL_TEXTURE0);
    }

    void Common(GlProgram& p, const Mat4& model, const Mat4& view, const Mat4& projection, Color tint) {
        SetMatrix(p.model, model);
        if (!p.viewSet || std::memcmp(p.lastView.m, view.m, sizeof view.m) != 0 ||
            std::memcmp(p.lastProjection.m, projection.m, sizeof projection.m) != 0) {
            SetMatrix(p.view, view);
            SetMatrix(p.projection, projection);
            p.lastView = view;
            p.lastProjection = projection;
            p.viewSet = true;
        }
        if (p.tint >= 0) {
            glUniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
        }
        if (p.time >= 0) {
            glUniform1f(p.time, frame.time);
        }
        if (p.lightDir >= 0) {
            Vec3 d = lighting.direction;
            const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            d = len > 0.0f ? Vec3(d.x / len, d.y / len, d.z / len) : Vec3(0.0f, -1.0f, 0.0f);
            glUniform3f(p.lightDir, d.x, d.y, d.z);
        }
        if (p.lightColor >= 0) {
            const float k = lighting.hasDirectional ? lighting.intensity : 0.0f;
            glUniform4f(p.lightColor, lighting.color.r * k, lighting.color.g * k, lighting.color.b * k, 1.0f);
        }
        if (p.ambient >= 0) {
            glUniform4f(p.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b, 1.0f);
        }
    }

    // A draw into a render texture makes its GL picture newer than its CPU pixels.
    void Drew() {
        uploads.CountDraw();
        if (target) {
            const_cast<RenderTexture*>(target)->MarkDrawn();
        } else {
            screenCopyValid = false;
        }
    }
};

GlDevice::GlDevice(GlContext* context) : s_(std::make_unique<State>()) {
    s_->context = context;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s_->white);
    glBindTexture(GL_TEXTURE_2D, s_->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &s_->streamVao);
    glGenBuffers(1, &s_->streamVbo);
    glGenBuffers(1, &s_->streamIbo);
    glBindVertexArray(s_->streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, s_->streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_->streamIbo);
    VertexLayout<Vertex>();
    glGenVertexArrays(1, &s_->uiVao);
    glGenBuffers(1, &s_->uiVbo);
    glGenBuffers(1, &s_->uiIbo);
    glBindVertexArray(s_->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s_->uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_->uiIbo);
    VertexLayout<UIVertex>();
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    s_->screenSource = std::make_shared<GlScreenSource>(*this);
    ScreenFrame::SetSource(s_->screenSource);
}

GlDevice::~GlDevice() {
    if (RenderDevice::Current() == this) {
        RenderDevice::SetCurrent(nullptr);
    }
    if (&ScreenFrame::Source() == s_->screenSource.get()) {
        ScreenFrame::SetSource(nullptr);
    }
    for (auto& [t, e] : s_->textures) {
        glDeleteTextures(1, &e.id);
    }
    for (auto& [t, e] : s_->targets) {
        s_->Drop(e);
    }
    for (auto& [m, e] : s_->meshes) {
        State::DropMesh(e);
    }
    const GLuint vaos[] = {s_->streamVao, s_->uiVao};
    glDeleteVertexArrays(2, vaos);
    const GLuint buffers[] = {s_->streamVbo, s_->streamIbo, s_->uiVbo, s_->uiIbo};
    glDeleteBuffers(4, buffers);
    glDeleteTextures(1, &s_->white);
    if (s_->screenFbo) {
        glDeleteFramebuffers(1, &s_->screenFbo);
        glDeleteRenderbuffers(1, &s_->screenColor);
        glDeleteRenderbuffers(1, &s_->screenDepth);
    }
}

void GlDevice::BeginFrame(const FrameInfo& frame) {
    s_->frame = frame;
    s_->uploads.BeginFrame();
    s_->bound.valid = false;
    s_->screenCopyValid = false;
    s_->Screen(frame.screenWidth, frame.screenHeight);
    s_->target = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, s_->screenFbo);
    glViewport(0, 0, s_->screenW, s_->screenH);
}

void GlDevice::EndFrame() {
    s_->target = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, s_->screenFbo);
    if (s_->context && s_->context->windowed()) {
        s_->context->Present(s_->screenFbo, s_->screenW, s_->screenH);
    }
}

void GlDevice::SetTarget(const RenderTexture* target) {
    s_->target = target;
    if (target) {
        s_->Target(*target);
    }
    s_->BindTargetFbo();
}

void GlDevice::SetViewport(const PixelRect& v) {
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
}

void GlDevice::Clear(unsigned mask, Color color) {
    GLbitfield bits = 0;
    if (mask & kClearColor) {
        bits |= GL_COLOR_BUFFER_BIT;
        glClearColor(color.r, color.g, color.b, color.a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if (mask & (kClearDepth | kClearStencil | kClearColor)) {
        // Masks count their nesting in the stencil buffer from zero for every clear.
        bits |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFF);
    }
    if (mask & kClearDepth) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
    }
    if (!bits) {
        return;
    }
    s_->bound.valid = false; // the masks a clear needs are not the draws'
    // Only the viewport is cleared, as a camera with a partial rectangle expects.
    glEnable(GL_SCISSOR_TEST);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    if (s_->target) {
        const_cast<RenderTexture*>(s_->target)->MarkDrawn();
    } else {
        s_->screenCopyValid = false;
    }
}

void GlDevice::BeginView(const ViewSetup& view) {
    SetTarget(view.target);
    SetViewport(view.viewport);
    s_->lighting = view.lighting;
    Clear(view.clear, view.clearColor);
}

void GlDevice::EndView() {
    s_->lighting = ViewLighting{};
}

void GlDevice::DrawMesh(const MeshDraw& draw) {
    if (!draw.mesh || draw.subMesh < 0 || draw.subMesh >= draw.mesh->subMeshCount()) {
        return;
    }
    GlProgram* p = s_->Prepare(draw.material, GlLook::Fallback, draw.mainTexture);
    if (!p) {
        return;
    }
    s_->Common(*p, draw.model, draw.view, draw.projection, draw.tint);
    State::MeshEntry* e = s_->MeshBuffers(*draw.mesh);
    if (static_cast<size_t>(draw.subMesh) >= e->subs.size() || e->subs[static_cast<size_t>(draw.subMesh)].count == 0) {
        glBindVertexArray(0);
        return;
    }
    const State::SubMeshRange& r = e->subs[static_cast<size_t>(draw.subMesh)];
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const bool overlay = p->look == GlLook::GridOverlay;
    if (overlay) {
        // The overlay lies on the ground it tints.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
    }
    glDrawElements(r.mode, r.count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(r.offset * sizeof(GLuint)));
    if (overlay) {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindVertexArray(0);
    s_->Drew();
}

void GlDevice::DrawUi(const UiBatch& b) {
    if (!b.vertices || !b.indices || b.vertices->empty() || b.indices->empty()) {
        return;
    }
    GlProgram* p = s_->Prepare(b.material, GlLook::UiDefault, b.texture);
    if (!p) {
        return;
    }
    s_->Common(*p, b.model, b.view, b.projection, b.tint);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    if (b.stencilLevel == 0 && b.stencilOp == StencilOp::Keep) {
        glDisable(GL_STENCIL_TEST);
    } else {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, b.stencilLevel, 0xFF);
        const GLenum pass = b.stencilOp == StencilOp::Increment   ? GL_INCR
                            : b.stencilOp == StencilOp::Decrement ? GL_DECR
                                                                  : GL_KEEP;
        glStencilOp(GL_KEEP, GL_KEEP, pass);
    }
    const GLboolean write = b.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(write, write, write, write);
    glBindVertexArray(s_->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s_->uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices->size() * sizeof(UIVertex)), b.vertices->data(),
                 GL_STREAM_DRAW);
    s_->scratchIndices.assign(b.indices->begin(), b.indices->end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s_->scratchIndices.size() * sizeof(GLuint)),
                 s_->scratchIndices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s_->scratchIndices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    s_->Drew();
}

void GlDevice::DrawImmediate(const ImmediateBatch& b) {
    if (b.vertices.empty()) {
        return;
    }
    std::shared_ptr<Texture> held = b.material ? b.material->mainTexture() : nullptr;
    GlProgram* p = s_->Prepare(b.material, GlLook::VertexColor, held.get());
    if (!p) {
        return;
    }
    s_->Common(*p, b.model, b.view, b.projection, Color::white());
    auto& verts = s_->scratch;
    verts.clear();
    for (const ImmediateVertex& iv : b.vertices) {
        const Color32 c(iv.color);
        verts.push_back(Vertex{{iv.position.x, iv.position.y, iv.position.z}, {0.0f, 0.0f, -1.0f}, {c.r, c.g, c.b, c.a},
                               {iv.uv.x, iv.uv.y}, {0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}});
    }
    auto& idx = s_->scratchIndices;
    idx.clear();
    GLenum mode = GL_TRIANGLES;
    if (b.mode == ImmediateMode::Quads) {
        for (GLuint q = 0; q + 3 < verts.size(); q += 4) {
            for (GLuint k : {q, q + 1, q + 2, q, q + 2, q + 3}) {
                idx.push_back(k);
            }
        }
    } else {
        mode = b.mode == ImmediateMode::Lines ? GL_LINES : GL_TRIANGLES;
        const size_t per = b.mode == ImmediateMode::Lines ? 2 : 3;
        for (GLuint k = 0; k < verts.size() / per * per; ++k) {
            idx.push_back(k);
        }
    }
    if (idx.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(s_->streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, s_->streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                 GL_STREAM_DRAW);
    glDrawElements(mode, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    s_->Drew();
}

void GlDevice::ReadPixels(const RenderTexture* target, const PixelRect& rect, std::vector<Color32>& out) {
    out.assign(static_cast<size_t>(std::max(0, rect.width)) * static_cast<size_t>(std::max(0, rect.height)),
               Color32{});
    if (out.empty()) {
        return;
    }
    GLuint fbo = s_->screenFbo;
    int w = s_->screenW, h = s_->screenH;
    if (target) {
        State::TargetEntry& e = s_->Target(*target);
        fbo = e.fbo;
        w = e.width;
        h = e.height;
    }
    // The part of the rectangle inside the target; the rest stays (0, 0, 0, 0).
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, w), y1 = std::min(rect.y + rect.height, h);
    if (!fbo || x1 <= x0 || y1 <= y0) {
        return;
    }
    std::vector<Color32> block(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    s_->BindTargetFbo();
    for (int y = y0; y < y1; ++y) {
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(y - y0) * (x1 - x0), x1 - x0,
                    out.begin() + static_cast<std::ptrdiff_t>(y - rect.y) * rect.width + (x0 - rect.x));
    }
}

void GlDevice::ReadBack(const RenderTexture& texture, std::vector<Color32>& pixels) {
    auto it = s_->targets.find(&texture);
    if (it == s_->targets.end() || !it->second.fbo) {
        return;
    }
    State::TargetEntry& e = it->second;
    pixels.resize(static_cast<size_t>(e.width) * static_cast<size_t>(e.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, e.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    s_->BindTargetFbo();
    e.cpuVersion = texture.cpuVersion();
}

void GlDevice::CreateRenderTexture(const RenderTexture& texture) {
    s_->Target(texture);
    s_->BindTargetFbo();
}

void GlDevice::ReleaseRenderTexture(const RenderTexture& texture) {
    ForgetTexture(texture);
}

void GlDevice::ForgetTexture(const Texture& texture) {
    s_->uploads.Forget(texture);
    if (auto it = s_->textures.find(&texture); it != s_->textures.end()) {
        glDeleteTextures(1, &it->second.id);
        s_->textures.erase(it);
    }
    if (auto it = s_->targets.find(&texture); it != s_->targets.end()) {
        s_->Drop(it->second);
        s_->targets.erase(it);
    }
    if (s_->target && static_cast<const Texture*>(s_->target) == &texture) {
        s_->target = nullptr;
    }
}

void GlDevice::ForgetMesh(const Mesh& mesh) {
    s_->uploads.Forget(mesh);
    if (auto it = s_->meshes.find(&mesh); it != s_->meshes.end()) {
        State::DropMesh(it->second);
        s_->meshes.erase(it);
    }
}

void GlDevice::ReadScreen(int x, int y, int w, int h, Color32* out) {
    if (!s_->screenCopyValid) {
        ReadPixels(nullptr, PixelRect{0, 0, s_->screenW, s_->screenH}, s_->screenCopy);
        // A display shows no transparency: a camera clearing to a see-through background (as the
        // default one does) still shows its colour, in the window and so in screenshots.
        for (Color32& c : s_->screenCopy) {
            c.a = 255;
        }
        s_->screenCopyValid = true;
    }
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int sx = x + col, sy = y + row;
            const bool inside = sx >= 0 && sy >= 0 && sx < s_->screenW && sy < s_->screenH;
            out[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)] =
                inside ? s_->screenCopy[static_cast<size_t>(sy) * static_cast<size_t>(s_->screenW) + static_cast<size_t>(sx)]
                       : Color32{};
        }
    }
}

RenderCounters GlDevice::counters() const {
    return s_->uploads.counters();
}

unsigned GlDevice::screenFramebuffer() const {
    return s_->screenFbo;
}
int GlDevice::screenWidth() const {
    return s_->screenW;
}
int GlDevice::screenHeight() const {
    return s_->screenH;
}
const std::set<std::string>& GlDevice::unknownShaders() const {
    return s_->unknown;
}
size_t GlDevice::cachedTextures() const {
    return s_->textures.size() + s_->targets.size();
}
size_t GlDevice::cachedMeshes() const {
    return s_->meshes.size();
}

} // namespace engine
