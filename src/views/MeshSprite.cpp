/*
 * Awake looks up the renderer's shared material once, and Apply writes this object's texture into
 * it, at Start and again before each draw.
 */
#include "views/MeshSprite.h"

#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/FieldVisitor.h"

void MeshSprite::Visit(engine::FieldVisitor& v) { v.Field("texture", texture); }

void MeshSprite::Awake() {
    renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        throw std::runtime_error("MeshSprite: \"" + sceneObject()->name() + "\" has no mesh renderer");
    }
    material = renderer->sharedMaterial();
}

void MeshSprite::Apply() {
    if (!material) {
        throw std::runtime_error("MeshSprite: \"" + sceneObject()->name() + "\" has no shared material");
    }
    material->setMainTexture(texture);
}

void MeshSprite::Start() { Apply(); }

// Another object on the same material may have put its own texture there since, so the one set at
// Start does not last.
void MeshSprite::OnWillRenderObject() { Apply(); }
