/*
 * Collects vertices and an index list in which three entries make a triangle. To rewrite a mesh, a
 * modifier reads it with GetUIVertexStream, calls Clear and adds the result as a triangle stream,
 * which appends rather than replaces. Shared corners are duplicated on the way: a quad of 4
 * vertices and 6 indices comes back as 6 and 6.
 */
#include "engine/ui/VertexHelper.h"

#include <stdexcept>

namespace engine {

void VertexHelper::Clear() {
    verts_.clear();
    indices_.clear();
}

void VertexHelper::AddVert(const Vec3& position, Color32 color, Vec2 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    verts_.push_back(v);
}

void VertexHelper::AddVert(const UIVertex& v) {
    verts_.push_back(v);
}

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
    indices_.push_back(i0);
    indices_.push_back(i1);
    indices_.push_back(i2);
}

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
    // Taken before the vertices are added, as the indices must be relative to what is already
    // there.
    const int start = currentVertCount();
    for (int i = 0; i < 4; ++i) {
        verts_.push_back(quad[i]);
    }
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    const int start = currentVertCount();
    verts_.insert(verts_.end(), stream.begin(), stream.end());
    // Rounds down to whole triangles: 7 vertices give n = 6, and the seventh is stored without an
    // index.
    const int n = static_cast<int>(stream.size()) / 3 * 3;
    for (int i = 0; i < n; i += 3) {
        AddTriangle(start + i, start + i + 1, start + i + 2);
    }
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
    verts_ = verts;
    indices_ = indices;
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int index) const {
    if (index < 0 || index >= currentVertCount()) {
        throw std::out_of_range("VertexHelper: vertex index out of range");
    }
    v = verts_[static_cast<size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int index) {
    if (index < 0 || index >= currentVertCount()) {
        throw std::out_of_range("VertexHelper: vertex index out of range");
    }
    verts_[static_cast<size_t>(index)] = v;
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    for (int i : indices_) {
        // AddTriangle accepts unchecked indices, so those without a vertex are filtered here.
        if (i >= 0 && i < currentVertCount()) {
            stream.push_back(verts_[static_cast<size_t>(i)]);
        }
    }
}

} // namespace engine
