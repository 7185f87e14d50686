#pragma once
// A drop shadow: a copy of the element's triangles, moved by effectDistance and drawn in
// effectColor, put before (behind) the original ones. With useGraphicAlpha the copy's alpha is the
// effect alpha times the vertex alpha / 255 (rounded down).
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/UIVertex.h"

namespace engine {

class FieldVisitor;

class Shadow : public BaseMeshEffect {
public:
    std::string typeName() const override { return "Shadow"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    const Color& effectColor() const { return effectColor_; }
    void setEffectColor(const Color& c);
    Vec2 effectDistance() const { return effectDistance_; }
    void setEffectDistance(Vec2 d);
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void setUseGraphicAlpha(bool v);

    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Appends copies of verts[start, end) moved by (x, y) in `color`, in place of the originals,
    // whose unchanged copies go to the end.
    void ApplyShadow(std::vector<UIVertex>& verts, Color32 color, size_t start, size_t end, float x,
                     float y) const;
    void Dirty();

    Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 effectDistance_{1.0f, -1.0f};
    bool useGraphicAlpha_ = true;
};

} // namespace engine
