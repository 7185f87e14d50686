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

// The uv shift per local unit along an edge: none along an edge of zero length (the empty quads of
// tags, breaks and missing glyphs), where the quotient would be 0 / 0.
Vec2 ShiftPerUnit(Vec2 uvDelta, Vec2 edge) {
    const float len = Length(edge);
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
        if (!(Horizontality(p2 - p1) > Horizontality(p3 - p2))) {
            xEdge = p3 - p2;
            uvX = w3 - w2;
            yEdge = p2 - p1;
            uvY = w2 - w1;
        }
        const Vec2 uvMin(std::fmin(std::fmin(w1.x, w2.x), w3.x), std::fmin(std::fmin(w1.y, w2.y), w3.y));
        const Vec2 uvMax(std::fmax(std::fmax(w1.x, w2.x), w3.x), std::fmax(std::fmax(w1.y, w2.y), w3.y));
        const Vec2 posMin(std::fmin(std::fmin(p1.x, p2.x), p3.x), std::fmin(std::fmin(p1.y, p2.y), p3.y));
        const Vec2 posMax(std::fmax(std::fmax(p1.x, p2.x), p3.x), std::fmax(std::fmax(p1.y, p2.y), p3.y));
        const Vec2 centre = (posMin + posMax) * 0.5f;
        const Vec2 shiftX = ShiftPerUnit(uvX, xEdge);
        const Vec2 shiftY = ShiftPerUnit(uvY, yEdge);
        const float sx = xEdge.x > 0.0f ? 1.0f : -1.0f;
        const float sy = yEdge.y > 0.0f ? 1.0f : -1.0f;
        for (int k = 0; k < 3; ++k) {
            UIVertex& v = tri[k];
            const float dx = v.position.x > centre.x ? m_size : -m_size;
            const float dy = v.position.y > centre.y ? m_size : -m_size;
            const Vec2 u = v.uv0;
            const Vec2 uv = u + shiftX * (dx * sx) + shiftY * (dy * sy);
            v.uv0 = uv;
            v.position = engine::Vec3(v.position.x + dx, v.position.y + dy, 0.0f);
            v.normal = engine::Vec3(uvMin.x, uvMin.y, v.normal.z);
            v.tangent = engine::Vec4(uvMin.x, uvMin.y, uvMax.x, uvMax.y);
            v.uv1 = Vec2(std::fabs(uv.x - u.x), std::fabs(uv.y - u.y));
            engine::Text* t = text.get();
            if (t == nullptr) {
                throw std::runtime_error("TextGlow: the object has no text element");
            }
            const std::shared_ptr<engine::Material> m = t->material();
            m->SetColor("_GlowColor", m_glowColor);
            m->SetFloat("_Strength", m_strength);
        }
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(verts);
}
