/*
 * Works out the renderer's bounds from its sprite and hands its fields to a visitor.
 */
#include "engine/bundle/SpriteRenderer.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Transform.h"

namespace engine {

SpriteRenderer::SpriteRenderer() = default;
SpriteRenderer::~SpriteRenderer() = default;

Bounds SpriteRenderer::bounds() const {
    if (!sprite_) {
        return Bounds();
    }
    Bounds b = sprite_->bounds();
    if (const Transform* t = transform()) {
        // Only the position is added, so the extent stays the sprite's own; without a transform
        // nothing moves.
        b.center = b.center + t->position();
    }
    return b;
}

void SpriteRenderer::Visit(FieldVisitor& v) {
    Renderer::Visit(v);
    v.Field("sprite", sprite_);
    v.Field("color", color_);
    v.Field("flipX", flipX_);
    v.Field("flipY", flipY_);
}

} // namespace engine
