#pragma once
// Draws a sprite in the world: the sprite, a tint and flips.
//
// It is drawn as a quad of the sprite's size (rect over pixels per unit) around its pivot, facing
// -z, showing the sprite's rectangle of its texture multiplied by the colour. A flip mirrors the
// quad around the pivot. Without a material of its own it draws with DefaultMaterial(), which
// blends in the transparent queue, so sprites sort like every other transparent renderer.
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

    // The quad through the object's transform; without a sprite, an empty box at its position.
    Bounds bounds() const override;
    RendererMesh MeshForCamera(const Camera& camera) override;
    void Visit(FieldVisitor& v);

    // "Sprites-Default": unlit texture × colour, alpha-blended in the transparent queue.
    static std::shared_ptr<Material> DefaultMaterial();

private:
    // The quad of the current sprite and flips (null without a sprite); rebuilt only when they
    // changed, so an unchanged sprite uploads nothing.
    std::shared_ptr<Mesh> Quad() const;

    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
    mutable std::shared_ptr<Mesh> quad_;
};

} // namespace engine
