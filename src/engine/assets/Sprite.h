#pragma once
// A rectangle of a texture with a pivot, a scale (pixels per world unit) and a nine-slice border.
// Rect, pivot and border are in texture pixels; the pivot is relative to the rect's corner.
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec4.h"

namespace engine {

class Texture2D;

class Sprite : public Asset {
public:
    Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect, Vec2 pivot, float pixelsPerUnit,
           Vec4 border);
    ~Sprite() override;
    std::string typeName() const override { return "Sprite"; }

    // `normalizedPivot` is (0..1, 0..1) across the rect. Null (with an error) without a texture, with
    // a rect outside it or with pixelsPerUnit <= 0.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          Vec2 normalizedPivot, float pixelsPerUnit = 100.0f,
                                          Vec4 border = Vec4());

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    // Where the sprite lies in its texture (the same as rect: sprites are not packed).
    const Rect& textureRect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 normalizedPivot() const;
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Left, bottom, right, top.
    Vec4 border() const { return border_; }
    // World-space box around the pivot, depth 0.
    Bounds bounds() const;
    // Texture coordinates of the rect (xMin, yMin, xMax, yMax), and of the rect inside the border.
    Vec4 outerUV() const;
    Vec4 innerUV() const;
    bool packed() const { return false; }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    Vec4 border_;
};

} // namespace engine
