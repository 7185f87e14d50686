/*
 * Turns a sprite and its layout settings into a mesh, and answers ray casts from the same
 * geometry. The setters store a changed value and mark the element dirty; OnPopulateMesh builds
 * the mesh later. It and the alpha test both start from DrawingRect, so they agree on where the
 * sprite lies. Sprite reads go through overrideSprite(), so texture, size, mesh and hit test
 * switch together when an override is set or removed.
 */
#include "engine/ui/Image.h"

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Maths.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Image::setSprite(std::shared_ptr<Sprite> s) {
    if (sprite_ == s) {
        return;
    }
    sprite_ = std::move(s);
    // Another sprite can bring another texture as well as other UVs, so everything is marked
    // dirty, while the layout setters below only mark the vertices.
    SetAllDirty();
}

void Image::setOverrideSprite(std::shared_ptr<Sprite> s) {
    if (overrideSprite_ == s) {
        return;
    }
    overrideSprite_ = std::move(s);
    SetAllDirty();
}

void Image::setType(Type t) {
    if (type_ != t) {
        type_ = t;
        SetVerticesDirty();
    }
}

void Image::setPreserveAspect(bool v) {
    if (preserveAspect_ != v) {
        preserveAspect_ = v;
        SetVerticesDirty();
    }
}

void Image::setFillMethod(FillMethod m) {
    if (fillMethod_ != m) {
        fillMethod_ = m;
        SetVerticesDirty();
    }
}

void Image::setFillAmount(float v) {
    // Clamping comes before the comparison, so setting 1.5 on an image already at 1 changes
    // nothing and marks nothing dirty.
    v = Maths::Clamp(v, 0.0f, 1.0f);
    if (fillAmount_ != v) {
        fillAmount_ = v;
        SetVerticesDirty();
    }
}

void Image::setFillOrigin(int origin) {
    if (fillOrigin_ != origin) {
        fillOrigin_ = origin;
        SetVerticesDirty();
    }
}

std::shared_ptr<Texture> Image::mainTexture() const {
    const auto& s = overrideSprite();
    return s ? std::static_pointer_cast<Texture>(s->texture()) : nullptr;
}

// Gives sprite pixels per canvas unit, using 100 for a missing sprite or canvas. A sprite at 200
// on a canvas at 100 gives 2, so a border of 20 pixels is drawn 10 units wide. A reference of zero
// or less gives 1 instead of dividing by it.
float Image::pixelsPerUnit() const {
    float spritePpu = 100.0f;
    if (const auto& s = overrideSprite()) {
        spritePpu = s->pixelsPerUnit();
    }
    float referencePpu = 100.0f;
    if (Canvas* c = canvas()) {
        referencePpu = c->referencePixelsPerUnit;
    }
    return referencePpu > 0.0f ? spritePpu / referencePpu : 1.0f;
}

void Image::SetNativeSize() {
    const auto& s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) {
        return;
    }
    const float ppu = pixelsPerUnit();
    const Vec2 size(s->rect().width / ppu, s->rect().height / ppu);
    // With both anchors at one point, the size delta is the full size rather than an addition to a
    // stretched span.
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta(size);
    SetAllDirty();
}

Rect Image::DrawingRect() const {
    Rect r = GetPixelAdjustedRect();
    const auto& s = overrideSprite();
    if (!preserveAspect_ || !s || s->rect().height <= 0.0f || r.height <= 0.0f) {
        return r;
    }
    const float spriteRatio = s->rect().width / s->rect().height;
    const float rectRatio = r.width / r.height;
    const Vec2 pivot = rectTransform()->pivot();
    // The side that is too long shrinks and the pivot shares out the freed space. A square sprite
    // in a 200 by 100 rectangle compares 1 with 2, so the width drops to 100 and, at pivot.x 0.5,
    // the left edge moves right by 50.
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Rect r = DrawingRect();
    Vec4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    if (const auto& s = overrideSprite()) {
        uv = s->outerUV();
    }
    if (type_ == Type::Filled) {
        if (fillAmount_ <= 0.0f) {
            return;
        }
        if (fillMethod_ == FillMethod::Horizontal) {
            const float w = r.width * fillAmount_;
            const float uw = (uv.z - uv.x) * fillAmount_;
            // The far edge is read while r still has its full width, so r.width is assigned last.
            // For a rectangle from 0 to 200, fillAmount 0.25 and UVs from 0 to 1, w is 50, r.x
            // becomes 150 and uv.x becomes 0.75: the texture is cut, not squeezed.
            if (fillOrigin_ == 1) {
                r.x = r.xMax() - w;
                uv.x = uv.z - uw;
            } else {
                uv.z = uv.x + uw;
            }
            r.width = w;
        } else if (fillMethod_ == FillMethod::Vertical) {
            const float h = r.height * fillAmount_;
            const float uh = (uv.w - uv.y) * fillAmount_;
            if (fillOrigin_ == 1) {
                r.y = r.yMax() - h;
                uv.y = uv.w - uh;
            } else {
                uv.w = uv.y + uh;
            }
            r.height = h;
        }
    }
    const Color32 c = color_;
    const auto& sprite = overrideSprite();
    if (type_ == Type::Sliced && sprite && sprite->border() != Vec4()) {
        // Nine slices: the border keeps its size (shrunk in proportion when the rectangle is too
        // small for it), the middle stretches.
        const Vec4 b = sprite->border();
        const float ppu = pixelsPerUnit();
        float bl = b.x / ppu, bb = b.y / ppu, br = b.z / ppu, bt = b.w / ppu;
        // With borders of 20 and 40 in a width of 30, k is 0.5 and they become 10 and 20, leaving
        // a middle column of zero width. The UVs stay as they are, so the whole border art is
        // squeezed in.
        if (bl + br > r.width && bl + br > 0.0f) {
            const float k = r.width / (bl + br);
            bl *= k;
            br *= k;
        }
        if (bb + bt > r.height && bb + bt > 0.0f) {
            const float k = r.height / (bb + bt);
            bb *= k;
            bt *= k;
        }
        const Vec4 inner = sprite->innerUV();
        const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
        const float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
        const float us[4] = {uv.x, inner.x, inner.z, uv.z};
        const float vs[4] = {uv.y, inner.y, inner.w, uv.w};
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                if (!fillCenter && x == 1 && y == 1) {
                    continue;
                }
                // The quads share no vertices, so the triangle indices count from the vertices
                // added so far: 36 for the full grid, 32 when the centre is skipped.
                const int start = vh.currentVertCount();
                vh.AddVert(Vec3(xs[x], ys[y], 0.0f), c, Vec2(us[x], vs[y]));
                vh.AddVert(Vec3(xs[x], ys[y + 1], 0.0f), c, Vec2(us[x], vs[y + 1]));
                vh.AddVert(Vec3(xs[x + 1], ys[y + 1], 0.0f), c, Vec2(us[x + 1], vs[y + 1]));
                vh.AddVert(Vec3(xs[x + 1], ys[y], 0.0f), c, Vec2(us[x + 1], vs[y]));
                vh.AddTriangle(start, start + 1, start + 2);
                vh.AddTriangle(start + 2, start + 3, start);
            }
        }
        return;
    }
    vh.AddVert(Vec3(r.xMin(), r.yMin(), 0.0f), c, Vec2(uv.x, uv.y));
    vh.AddVert(Vec3(r.xMin(), r.yMax(), 0.0f), c, Vec2(uv.x, uv.w));
    vh.AddVert(Vec3(r.xMax(), r.yMax(), 0.0f), c, Vec2(uv.z, uv.w));
    vh.AddVert(Vec3(r.xMax(), r.yMin(), 0.0f), c, Vec2(uv.z, uv.y));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

bool Image::IsRaycastLocationValid(Vec2 screenPoint, UiCamera* eventCamera) {
    const auto& s = overrideSprite();
    if (alphaHitTestMinimumThreshold <= 0.0f || !s || !s->texture() || !s->texture()->isReadable()) {
        return true;
    }
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, eventCamera,
                                                                  local)) {
        return false;
    }
    const Rect r = DrawingRect();
    if (r.width <= 0.0f || r.height <= 0.0f) {
        return false;
    }
    // The point becomes a fraction of the drawing rectangle, then a place in the sprite's part of
    // the texture: a quarter of the way across UVs from 0.5 to 1 samples u at 0.625.
    const Vec2 n((local.x - r.x) / r.width, (local.y - r.y) / r.height);
    const Vec4 uv = s->outerUV();
    const float u = uv.x + (uv.z - uv.x) * n.x;
    const float v = uv.y + (uv.w - uv.y) * n.y;
    return s->texture()->GetPixelBilinear(u, v).a >= alphaHitTestMinimumThreshold;
}

void Image::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("sprite", sprite_);
    v.Field("type", type_);
    v.Field("preserveAspect", preserveAspect_);
    v.Field("fillCenter", fillCenter);
    v.Field("fillMethod", fillMethod_);
    v.Field("fillAmount", fillAmount_);
    v.Field("fillClockwise", fillClockwise);
    v.Field("fillOrigin", fillOrigin_);
    v.Field("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold);
    // The visitor writes the field directly, past the setter, so the range is restored here.
    fillAmount_ = Maths::Clamp(fillAmount_, 0.0f, 1.0f);
}

} // namespace engine
