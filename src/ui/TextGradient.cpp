/*
 * Replaces each glyph quad of a text mesh by a row of coloured bands, one between each two
 * neighbouring keys of the gradient. ModifyMesh copies the triangles out, walks the keys from the
 * start edge of a glyph to its end edge and emits six vertices per band; Between makes the
 * vertices of the inner edges and Colour tints the outer ones.
 */
#include "ui/TextGradient.h"

#include "engine/math/Maths.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/VertexHelper.h"

using engine::Color32;
using engine::UIVertex;

void TextGradient::Visit(engine::FieldVisitor& v) {
    v.Field("gradientColor", gradientColor);
    v.Field("isVertical", isVertical);
    v.Field("isMultiplyTextColor", isMultiplyTextColor);
}

namespace {

std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    // Dividing by 256 rounds down, so a full channel does not leave the other unchanged: 255 times
    // 255 gives 254, and 128 times 255 gives 127.
    return static_cast<std::uint8_t>((static_cast<int>(a) * static_cast<int>(b)) / 256);
}

Color32 Multiply(Color32 a, Color32 b) {
    return {Multiply(a.r, b.r), Multiply(a.g, b.g), Multiply(a.b, b.b), Multiply(a.a, b.a)};
}

} // namespace

void TextGradient::Colour(UIVertex& v, Color32 c) const {
    // Without multiplication the key's colour replaces the vertex colour, alpha included.
    v.color = isMultiplyTextColor ? Multiply(v.color, c) : c;
}

UIVertex TextGradient::Between(const UIVertex& a, const UIVertex& b, float t) const {
    t = engine::Maths::Clamp01(t);
    UIVertex m;
    m.position = engine::Vec3::Lerp(a.position, b.position, t);
    m.normal = engine::Vec3::Lerp(a.normal, b.normal, t);
    m.tangent = engine::Vec4::Lerp(a.tangent, b.tangent, t);
    m.uv0 = engine::Vec2::Lerp(a.uv0, b.uv0, t);
    m.uv1 = engine::Vec2::Lerp(a.uv1, b.uv1, t);
    m.uv2 = engine::Vec2();
    m.uv3 = engine::Vec2();
    // The colour is read at the key's own time, while the position is t of the way from a to b.
    const Color32 c(gradientColor.Evaluate(t));
    if (isMultiplyTextColor) {
        const Color32 blend(engine::Color::Lerp(engine::Color(a.color), engine::Color(b.color), t));
        m.color = Multiply(blend, c);
    } else {
        m.color = c;
    }
    return m;
}

void TextGradient::ModifyMesh(engine::VertexHelper& vh) {
    if (!IsActive()) {
        return;
    }
    std::vector<UIVertex> verts;
    verts.reserve(static_cast<size_t>(vh.currentVertCount()));
    vh.GetUIVertexStream(verts);
    vh.Clear();
    const std::vector<engine::GradientColorKey>& keys = gradientColor.colorKeys();
    const size_t count = keys.size();
    std::vector<UIVertex> out;
    // Six vertices per band: ten glyphs (60 vertices) and three keys make 120.
    out.reserve(count > 1 ? verts.size() / 6 * 6 * (count - 1) : 0);
    for (size_t i = 0; i + 6 <= verts.size(); i += 6) {
        // Stream order: top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
        UIVertex s1 = verts[i];
        // s1 and s2 are the edge where the next band starts, e1 and e2 the far edge of the glyph:
        // top and bottom when vertical, left and right otherwise.
        UIVertex s2 = isVertical ? verts[i + 1] : verts[i + 4];
        UIVertex e1 = isVertical ? verts[i + 4] : verts[i + 1];
        UIVertex e2 = verts[i + 2];
        // With keys at 0, 0.5 and 1 the first colours the start edge, the second cuts at the
        // middle and emits the first half, and the last colours the far edge and emits the rest.
        // The outer keys land on the glyph's edges whatever their times.
        for (size_t k = 0; k < count; ++k) {
            const Color32 c(keys[k].color);
            if (k == 0) {
                Colour(s1, c);
                Colour(s2, c);
            } else if (k == count - 1) {
                Colour(e1, c);
                Colour(e2, c);
                out.insert(out.end(), {s1, s2, e2, e2, e1, s1});
            } else {
                const UIVertex m2 = Between(s2, e2, keys[k].time);
                const UIVertex m1 = Between(s1, e1, keys[k].time);
                out.insert(out.end(), {s1, s2, m2, m2, m1, s1});
                s1 = m1;
                s2 = m2;
            }
        }
    }
    vh.AddUIVertexTriangleStream(out);
}
