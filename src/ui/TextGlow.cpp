/*
 * Enlarges the triangles of a text mesh and stores in their vertices what the shader needs to draw
 * a glow around the glyphs. Awake gives the text a material with that shader, Start asks the
 * canvas for the extra vertex channels, and ModifyMesh rewrites the mesh and hands colour and
 * strength to the material. The vertex list is shared by the instances, so its contents are good
 * only within one ModifyMesh call.
 */
#include "ui/TextGlow.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Engine.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"

using engine::UIVertex;
using engine::Vec2;

std::vector<UIVertex>& TextGlow::s_tempVertices() {
    static std::vector<UIVertex> list;
    // Runs once, with the first call. The hook swaps with an empty vector because clear() would
    // keep the memory allocated.
    [[maybe_unused]] static const bool hooked =
        (engine::Engine::AddResetHook([] { std::vector<UIVertex>().swap(s_tempVertices()); }), true);
    return list;
}

void TextGlow::Visit(engine::FieldVisitor& v) {
    v.Field("m_size", m_size);
    v.Field("m_strength", m_strength);
    v.Field("m_glowColor", m_glowColor);
}

void TextGlow::Awake() {
    text = GetComponent<engine::Text>();
    // Only the default material is replaced, so one chosen for the text stays. Each text gets a
    // new material here, which keeps its glow settings apart from those of other texts.
    if (engine::Text* t = text.get(); t != nullptr && t->material() == t->defaultMaterial()) {
        t->setMaterial(std::make_shared<engine::Material>(engine::Shader::Find("UI/Outline")));
    }
}

void TextGlow::Start() {
    engine::Text* t = text.get();
    if (t == nullptr) {
        return;
    }
    if (engine::Canvas* c = t->canvas()) {
        // ModifyMesh writes to uv1, normal and tangent. The flags are added to those already set,
        // so channels that other elements of the canvas asked for remain.
        c->additionalShaderChannels |= engine::kShaderChannelTexCoord1 | engine::kShaderChannelTexCoord2 |
                                       engine::kShaderChannelTexCoord3 | engine::kShaderChannelNormal |
                                       engine::kShaderChannelTangent;
    }
}

namespace {

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// |normalised edge · x axis|; a zero-length edge has no direction.
float Horizontality(Vec2 edge) {
    const float len = Length(edge);
    return len > 1e-5f ? std::fabs(edge.x / len) : 0.0f;
}

// fmin and fmax (a NaN operand gives way to the other), inlined: they run six times per triangle.
inline float Min2(float a, float b) { return (b < a || a != a) ? b : a; }
inline float Max2(float a, float b) { return (b > a || a != a) ? b : a; }
Vec2 Min3(Vec2 a, Vec2 b, Vec2 c) { return {Min2(Min2(a.x, b.x), c.x), Min2(Min2(a.y, b.y), c.y)}; }
Vec2 Max3(Vec2 a, Vec2 b, Vec2 c) { return {Max2(Max2(a.x, b.x), c.x), Max2(Max2(a.y, b.y), c.y)}; }

// The uv shift per local unit along an edge: none along an edge of zero length (the empty quads of
// tags, breaks and missing glyphs), where the quotient would be 0 / 0.
Vec2 ShiftPerUnit(Vec2 uvDelta, Vec2 edge) {
    const float len = Length(edge);
    // Written as a negated comparison so that a NaN length also gives no shift.
    if (!(len > 0.0f)) {
        return {0.0f, 0.0f};
    }
    return {uvDelta.x / len, uvDelta.y / len};
}

} // namespace

void TextGlow::ModifyMesh(engine::VertexHelper& vh) {
    if (!IsActive()) {
        return;
    }
    std::vector<UIVertex>& verts = s_tempVertices();
    vh.GetUIVertexStream(verts);
    // The glow's settings go to the text's material once a glyph has been enlarged; setting them
    // per vertex, as the values never change within a mesh, would give the same material.
    engine::Text* t = nullptr;
    // A mesh without a single triangle needs no text element. The check comes before vh is
    // cleared, so a throw leaves the mesh as it was.
    if (verts.size() >= 3) {
        t = text.get();
        if (t == nullptr) {
            throw std::runtime_error("TextGlow: the object has no text element");
        }
    }
    for (size_t i = 0; i + 3 <= verts.size(); i += 3) {
        UIVertex* tri = &verts[i];
        const Vec2 p1(tri[0].position.x, tri[0].position.y);
        const Vec2 p2(tri[1].position.x, tri[1].position.y);
        const Vec2 p3(tri[2].position.x, tri[2].position.y);
        const Vec2 w1 = tri[0].uv0;
        const Vec2 w2 = tri[1].uv0;
        const Vec2 w3 = tri[2].uv0;
        Vec2 xEdge = p2 - p1;
        Vec2 uvX = w2 - w1;
        Vec2 yEdge = p3 - p2;
        Vec2 uvY = w3 - w2;
        // The more horizontal of the two edges serves as the x edge. The uv change is taken along
        // the same edge, so a glyph stored turned in the font texture is still shifted the right
        // way.
        if (!(Horizontality(p2 - p1) > Horizontality(p3 - p2))) {
            xEdge = p3 - p2;
            uvX = w3 - w2;
            yEdge = p2 - p1;
            uvY = w2 - w1;
        }
        // Three corners of an upright rectangle already span it, so both triangles of a glyph get
        // the same uv rectangle and the same centre, and their shared corners move alike.
        const Vec2 uvMin = Min3(w1, w2, w3);
        const Vec2 uvMax = Max3(w1, w2, w3);
        const Vec2 posMin = Min3(p1, p2, p3);
        const Vec2 posMax = Max3(p1, p2, p3);
        const Vec2 centre = (posMin + posMax) * 0.5f;
        const Vec2 shiftX = ShiftPerUnit(uvX, xEdge);
        const Vec2 shiftY = ShiftPerUnit(uvY, yEdge);
        // An edge may run against its axis, and then its uv change has the opposite sign too. Take
        // u going from 0.1 to 0.3 over 20 units: run rightwards the shift is 0.01 per unit and sx
        // is 1, run leftwards it is -0.01 and sx is -1. A right-hand corner moved by 1.5 gets u =
        // 0.315 both ways.
        const float sx = xEdge.x > 0.0f ? 1.0f : -1.0f;
        const float sy = yEdge.y > 0.0f ? 1.0f : -1.0f;
        for (int k = 0; k < 3; ++k) {
            UIVertex& v = tri[k];
            // Corners move away from the centre on both axes, so with a positive m_size the quad
            // grows by twice m_size in width and in height.
            const float dx = v.position.x > centre.x ? m_size : -m_size;
            const float dy = v.position.y > centre.y ? m_size : -m_size;
            // The old uv is kept because uv1 below needs the difference after uv0 has been
            // overwritten.
            const Vec2 u = v.uv0;
            const Vec2 uv = u + shiftX * (dx * sx) + shiftY * (dy * sy);
            v.uv0 = uv;
            v.position = engine::Vec3(v.position.x + dx, v.position.y + dy, 0.0f);
            v.normal = engine::Vec3(uvMin.x, uvMin.y, v.normal.z);
            v.tangent = engine::Vec4(uvMin.x, uvMin.y, uvMax.x, uvMax.y);
            v.uv1 = Vec2(std::fabs(uv.x - u.x), std::fabs(uv.y - u.y));
        }
    }
    if (t != nullptr) {
        const std::shared_ptr<engine::Material> m = t->material();
        m->SetColor("_GlowColor", m_glowColor);
        m->SetFloat("_Strength", m_strength);
    }
    // Cleared only now that the stream has been copied out and changed. The triangles go back with
    // three vertices each, none shared.
    vh.Clear();
    vh.AddUIVertexTriangleStream(verts);
}
