#pragma once
// The mesh of one UI element while it is built: vertices and triangles. Elements fill it in their
// populate step; mesh modifiers (outline, shadow, gradient, spacing effects) then rewrite it, most
// often as a triangle stream (three vertices per triangle). A text's glyph quads are added
// top-left, top-right, bottom-right, bottom-left, so their stream runs top-left, top-right,
// bottom-right, bottom-right, bottom-left, top-left.
#include <vector>

#include "engine/ui/UIVertex.h"

namespace engine {

class VertexHelper {
public:
    VertexHelper() = default;

    void Clear();
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const Vec3& position, Color32 color, Vec2 uv0);
    void AddVert(const UIVertex& v);
    void AddTriangle(int i0, int i1, int i2);
    // Four vertices as two triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(const UIVertex quad[4]);
    // Every three vertices one triangle.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
    // Replaces everything with these vertices and triangle indices.
    void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);

    void PopulateUIVertex(UIVertex& v, int index) const;
    void SetUIVertex(const UIVertex& v, int index);
    // The triangles unrolled: one vertex per triangle corner.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> verts_;
    std::vector<int> indices_;
};

} // namespace engine
