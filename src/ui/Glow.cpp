/*
 * Rebuilds the element's triangle list at twice its length, the glow first and the untouched
 * element after it. The setters only mark the graphic's vertices dirty; the work happens in
 * ModifyMesh, which reads the current fields.
 */
#include "ui/Glow.h"

#include <stdexcept>
#include <string>

#include "common/ListPool.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

using engine::UIVertex;

void Glow::Visit(engine::FieldVisitor& v) {
    v.Field("m_EffectColor", m_EffectColor);
    v.Field("m_Scale", m_Scale);
    v.Field("m_UseGraphicAlpha", m_UseGraphicAlpha);
}

void Glow::Dirty() {
    if (engine::Graphic* g = graphic()) {
        g->SetVerticesDirty();
    }
}

void Glow::setEffectColor(const engine::Color& c) {
    m_EffectColor = c;
    Dirty();
}

void Glow::setScale(float s) {
    if (s == m_Scale) {
        return;
    }
    m_Scale = s;
    Dirty();
}

void Glow::setUseGraphicAlpha(bool v) {
    m_UseGraphicAlpha = v;
    Dirty();
}

// The originals become the glow because triangles earlier in the list are drawn first. With 6
// vertices and the range 0..6, entries 0 to 5 turn into the glow and 6 to 11 hold the plain
// copies.
void Glow::ApplyShadowZeroAlloc(std::vector<UIVertex>& verts, engine::Color32 col, int start, int end,
                                float s) const {
    if (start < 0 || end < start || static_cast<size_t>(end) > verts.size()) {
        throw std::out_of_range("Glow.ApplyShadow: range " + std::to_string(start) + ".." + std::to_string(end) +
                                " outside a list of " + std::to_string(verts.size()));
    }
    verts.reserve(verts.size() + static_cast<size_t>(end - start));
    for (int i = start; i < end; ++i) {
        verts.push_back(verts[static_cast<size_t>(i)]);
        UIVertex& v = verts[static_cast<size_t>(i)];
        v.position.x *= s;
        v.position.y *= s;
        // Reads the vertex's own alpha before the colour is overwritten below: 128 with 128 gives
        // 16384 / 255 = 64.
        const std::uint8_t alpha =
            m_UseGraphicAlpha ? static_cast<std::uint8_t>((static_cast<int>(col.a) * static_cast<int>(v.color.a)) / 255)
                              : col.a;
        v.color = engine::Color32(col.r, col.g, col.b, alpha);
    }
}

void Glow::ModifyMesh(engine::VertexHelper& vh) {
    if (!IsActive()) {
        return;
    }
    std::shared_ptr<std::vector<UIVertex>> list = ListPool<UIVertex>::Get();
    vh.GetUIVertexStream(*list);
    ApplyShadowZeroAlloc(*list, engine::Color32(m_EffectColor), 0, static_cast<int>(list->size()), m_Scale);
    // The old triangles must go first, as the list already contains them.
    vh.Clear();
    vh.AddUIVertexTriangleStream(*list);
    ListPool<UIVertex>::Release(std::move(list));
}
