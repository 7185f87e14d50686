/*
 * Draws one quad whose corners pair the element's rectangle with those of uvRect_. Changing the
 * texture marks everything dirty, changing uvRect_ only the vertices, and setting an equal value
 * does neither.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/Texture.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::setTexture(std::shared_ptr<Texture> t) {
    if (texture_ == t) {
        return;
    }
    texture_ = std::move(t);
    SetAllDirty();
}

void RawImage::setUvRect(const Rect& r) {
    if (uvRect_ == r) {
        return;
    }
    uvRect_ = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture_ || !rt) {
        return;
    }
    // Joining the anchors makes the size delta the full size. A 64 by 64 texture with a uv
    // rectangle 2 wide and 1 high gives 128 by 64.
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta(Vec2(static_cast<float>(texture_->width()) * uvRect_.width,
                          static_cast<float>(texture_->height()) * uvRect_.height));
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = color_;
    vh.AddVert(Vec3(r.xMin(), r.yMin(), 0.0f), c, Vec2(uvRect_.xMin(), uvRect_.yMin()));
    vh.AddVert(Vec3(r.xMin(), r.yMax(), 0.0f), c, Vec2(uvRect_.xMin(), uvRect_.yMax()));
    vh.AddVert(Vec3(r.xMax(), r.yMax(), 0.0f), c, Vec2(uvRect_.xMax(), uvRect_.yMax()));
    vh.AddVert(Vec3(r.xMax(), r.yMin(), 0.0f), c, Vec2(uvRect_.xMax(), uvRect_.yMin()));
    // Both triangles wind the same way and share the diagonal from corner 0 to corner 2.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void RawImage::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("texture", texture_);
    v.Field("uvRect", uvRect_);
}

} // namespace engine
