/*
 * Turns a sprite into a four-vertex mesh and hands it to the renderer base together with texture,
 * tint and fallback material. Quad is the centre: both bounds and MeshForCamera call it, so
 * culling and drawing see the same shape. It works out the geometry on each call but touches the
 * cached mesh only when the result differs.
 */
#include "engine/bundle/SpriteRenderer.h"

#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Transform.h"

namespace engine {

SpriteRenderer::SpriteRenderer() = default;
SpriteRenderer::~SpriteRenderer() = default;

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() {
    // Nothing changes it (it is never a renderer's own material), so engines can share it.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("vkta/Unlit"));
        m->setName("Sprites-Default");
        m->setRenderQueue(Shader::kQueueTransparent);
        return m;
    }();
    return material;
}

std::shared_ptr<Mesh> SpriteRenderer::Quad() const {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!sprite_ || !(sprite_->pixelsPerUnit() > 0.0f)) {
        return nullptr;
    }
    const Rect& r = sprite_->rect();
    const Vec2 pivot = sprite_->pivot();
    const float ppu = sprite_->pixelsPerUnit();
    // Pixels become units with the pivot at the origin: a 64 wide rect with pivot x 16 at 32
    // pixels per unit spans -0.5 to 1.5, and flipX makes that 0.5 to -1.5.
    float x0 = -pivot.x / ppu, x1 = (r.width - pivot.x) / ppu;
    float y0 = -pivot.y / ppu, y1 = (r.height - pivot.y) / ppu;
    if (flipX_) {
        x0 = -x0, x1 = -x1;
    }
    if (flipY_) {
        y0 = -y0, y1 = -y1;
    }
    const Vec4 uv = sprite_->outerUV();
    std::vector<Vec3> vertices{Vec3(x0, y0, 0.0f), Vec3(x0, y1, 0.0f), Vec3(x1, y1, 0.0f), Vec3(x1, y0, 0.0f)};
    std::vector<Vec2> uvs{Vec2(uv.x, uv.y), Vec2(uv.x, uv.w), Vec2(uv.z, uv.w), Vec2(uv.z, uv.y)};
    if (!quad_) {
        quad_ = std::make_shared<Mesh>("Sprite");
    }
    // Only positions and texture coordinates are compared, since normals and triangles are the
    // same for every sprite.
    if (quad_->vertices() != vertices || quad_->uv(0) != uvs) {
        quad_->Clear();
        quad_->SetVertices(std::move(vertices));
        quad_->SetUVs(0, std::move(uvs));
        quad_->SetNormals(std::vector<Vec3>(4, Vec3(0.0f, 0.0f, -1.0f)));
        quad_->SetTriangles({0, 1, 2, 2, 3, 0});
    }
    return quad_;
}

Bounds SpriteRenderer::bounds() const {
    return MeshWorldBounds(Quad());
}

RendererMesh SpriteRenderer::MeshForCamera(const Camera&) {
    RendererMesh m = PlacedMesh(Quad());
    if (!m.mesh) {
        return m;
    }
    m.mainTexture = sprite_->texture();
    m.defaultMaterial = DefaultMaterial();
    m.tint = color_;
    return m;
}

void SpriteRenderer::Visit(FieldVisitor& v) {
    Renderer::Visit(v);
    v.Field("sprite", sprite_);
    v.Field("color", color_);
    v.Field("flipX", flipX_);
    v.Field("flipY", flipY_);
}

} // namespace engine
