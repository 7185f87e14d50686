/*
 * Doubles the triangle stream of a graphic's mesh when the effect is active, and has its setters
 * mark that graphic's vertices dirty so the mesh is built again with the new value.
 */
#include "engine/ui/Shadow.h"

#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

void Shadow::Dirty() {
    if (Graphic* g = graphic()) {
        g->SetVerticesDirty();
    }
}

void Shadow::setEffectColor(const Color& c) {
    effectColor_ = c;
    Dirty();
}

void Shadow::setEffectDistance(Vec2 d) {
    effectDistance_ = d;
    Dirty();
}

void Shadow::setUseGraphicAlpha(bool v) {
    useGraphicAlpha_ = v;
    Dirty();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, Color32 color, size_t start, size_t end, float x,
                         float y) const {
    verts.reserve(verts.size() + (end - start));
    for (size_t i = start; i < end; ++i) {
        UIVertex v = verts[i];
        // The untouched vertex is appended before v is changed, and slot i is overwritten last, so
        // the alpha product below still reads the original vertex. Two alphas of 128 give 16384 /
        // 255 = 64.
        verts.push_back(v);
        v.position.x += x;
        v.position.y += y;
        Color32 c = color;
        if (useGraphicAlpha_) {
            c.a = static_cast<std::uint8_t>((static_cast<int>(color.a) * static_cast<int>(verts[i].color.a)) /
                                            255);
        }
        v.color = c;
        verts[i] = v;
    }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) {
        return;
    }
    std::vector<UIVertex> verts;
    vh.GetUIVertexStream(verts);
    ApplyShadow(verts, Color32(effectColor_), 0, verts.size(), effectDistance_.x, effectDistance_.y);
    // The stream already holds the original triangles, so the helper must be emptied first or they
    // would be in the mesh twice.
    vh.Clear();
    vh.AddUIVertexTriangleStream(verts);
}

void Shadow::Visit(FieldVisitor& v) {
    v.Field("effectColor", effectColor_);
    v.Field("effectDistance", effectDistance_);
    v.Field("useGraphicAlpha", useGraphicAlpha_);
}

} // namespace engine
