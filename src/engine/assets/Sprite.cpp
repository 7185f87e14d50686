/*
 * Describes a pixel rectangle of a texture and derives its world-space box and texture coordinates
 * on demand. Create() checks its input and turns the normalized pivot into pixels; the constructor
 * stores what it is given, so direct callers must pass a pixel pivot and a nonzero pixelsPerUnit.
 */
#include "engine/assets/Sprite.h"

#include "engine/assets/Texture2D.h"
#include "engine/core/Log.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect, Vec2 pivot, float pixelsPerUnit,
               Vec4 border)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit),
      border_(border) {}

Sprite::~Sprite() = default;

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                       Vec2 normalizedPivot, float pixelsPerUnit, Vec4 border) {
    if (!texture) {
        Log::Error("Sprite.Create: texture is null.");
        return nullptr;
    }
    // A rect that ends exactly on the texture's far edge is accepted, as is one of zero width or
    // height.
    if (rect.x < 0.0f || rect.y < 0.0f || rect.width < 0.0f || rect.height < 0.0f ||
        rect.xMax() > static_cast<float>(texture->width()) ||
        rect.yMax() > static_cast<float>(texture->height())) {
        Log::Error("Sprite.Create: could not create a sprite, the rectangle lies outside the texture.");
        return nullptr;
    }
    // Written as a negation so that NaN is refused too.
    if (!(pixelsPerUnit > 0.0f)) {
        Log::Error("Sprite.Create: pixelsPerUnit must be greater than 0.");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(
        texture, rect, Vec2{normalizedPivot.x * rect.width, normalizedPivot.y * rect.height}, pixelsPerUnit,
        border);
    return sprite;
}

Vec2 Sprite::normalizedPivot() const {
    // A rect of zero size is legal, so the division is guarded for each axis.
    return {rect_.width != 0.0f ? pivot_.x / rect_.width : 0.0f,
            rect_.height != 0.0f ? pivot_.y / rect_.height : 0.0f};
}

Bounds Sprite::bounds() const {
    const Vec3 size{rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0.0f};
    // The pivot is the origin, so the centre is its offset from the rect's middle. A 200 by 100
    // rect with pivot (100, 0) at 100 pixels per unit gives size (2, 1) and centre (0, 0.5).
    const Vec3 center{(rect_.width * 0.5f - pivot_.x) / pixelsPerUnit_,
                      (rect_.height * 0.5f - pivot_.y) / pixelsPerUnit_, 0.0f};
    return Bounds(center, size);
}

Vec4 Sprite::outerUV() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

Vec4 Sprite::innerUV() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    // Left and bottom borders are added, right and top subtracted: in a 100 pixel wide texture, a
    // rect from 10 to 50 with side borders of 5 spans 0.15 to 0.45.
    return {(rect_.xMin() + border_.x) / w, (rect_.yMin() + border_.y) / h, (rect_.xMax() - border_.z) / w,
            (rect_.yMax() - border_.w) / h};
}

} // namespace engine
