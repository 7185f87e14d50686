/*
 * Expands the finished mesh into a flat triangle list, runs four shadow passes over it and writes
 * the result back.
 */
#include "engine/ui/Outline.h"

#include "engine/ui/VertexHelper.h"

namespace engine {

void Outline::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) {
        return;
    }
    std::vector<UIVertex> verts;
    vh.GetUIVertexStream(verts);
    const size_t n = verts.size();
    const Color32 c(effectColor_);
    const float x = effectDistance_.x;
    const float y = effectDistance_.y;
    // Each pass shadows the untouched copies the previous one moved to the end.
    size_t start = 0;
    size_t end = n;
    ApplyShadow(verts, c, start, end, x, y);
    start = end;
    // The next range is whatever the last pass added, so end is read from the grown list.
    end = verts.size();
    ApplyShadow(verts, c, start, end, x, -y);
    start = end;
    end = verts.size();
    ApplyShadow(verts, c, start, end, -x, y);
    start = end;
    end = verts.size();
    ApplyShadow(verts, c, start, end, -x, -y);
    // The list already holds the original triangles, so the old mesh must go first.
    vh.Clear();
    vh.AddUIVertexTriangleStream(verts);
}

} // namespace engine
