/*
 * Holds a shared sprite, a tint and two flips behind plain getters and setters, and overrides the
 * base renderer's bounds.
 */
#pragma once
// Draws a sprite in the world: the sprite, a tint and flips, as data.
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

// A forward declaration is enough: shared_ptr can hold a type that is incomplete here.
class Sprite;

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;
    std::string typeName() const override { return "SpriteRenderer"; }

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    // Null is allowed and takes the sprite away; bounds() then returns a default Bounds.
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool v) { flipX_ = v; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool v) { flipY_ = v; }

    Bounds bounds() const override;
    void Visit(FieldVisitor& v);

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine
