/*
 * Answers what a renderer draws with and where it sits in the world. Each material slot has a flag
 * in owned_ saying whether it holds a private copy, so both lists must keep the same length.
 * Setters and loading clear the flags; OwnCopy sets one when it replaces a shared material.
 */
#include "engine/render/Renderer.h"

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

RendererMesh Renderer::MeshForCamera(const Camera&) { return {}; }

Bounds Renderer::MeshWorldBounds(const std::shared_ptr<Mesh>& mesh) const {
    const Transform* t = transform();
    if (!mesh) {
        measured_.reset();
        return Bounds(t ? t->position() : Vec3::zero(), Vec3::zero());
    }
    // The weak pointer lets the cache recognise the mesh without keeping it alive, and a new mesh
    // at a reused address is not mistaken for the old one. The version catches edits to the same
    // mesh. Only the local box is cached, so a moved object needs no new measurement.
    if (measured_.lock() != mesh || mesh->version() != measuredVersion_) {
        localBounds_ = Bounds::OfPoints(mesh->vertices());
        measured_ = mesh;
        measuredVersion_ = mesh->version();
    }
    return t ? localBounds_.Transformed(t->localToWorldMatrix()) : localBounds_;
}

RendererMesh Renderer::PlacedMesh(std::shared_ptr<Mesh> mesh) const {
    if (!mesh) {
        return {};
    }
    const Transform* t = transform();
    return {std::move(mesh), t ? t->localToWorldMatrix() : Mat4::identity()};
}

bool Renderer::isActiveAndEnabled() const {
    return enabled_ && alive() && sceneObject() && sceneObject()->activeInHierarchy();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_[0];
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.resize(1);
        owned_.resize(1, false);
    }
    materials_[0] = std::move(material);
    owned_[0] = false;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::OwnCopy(size_t slot) {
    if (slot >= materials_.size() || !materials_[slot]) {
        return nullptr;
    }
    // Copies once per slot; later calls return the same copy until a setter or a load clears the
    // flag.
    if (!owned_[slot]) {
        auto copy = std::make_shared<Material>(*materials_[slot]);
        copy->setName(materials_[slot]->InstanceName());
        materials_[slot] = std::move(copy);
        owned_[slot] = true;
    }
    return materials_[slot];
}

std::shared_ptr<Material> Renderer::material() {
    return OwnCopy(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        OwnCopy(i);
    }
    return materials_;
}

void Renderer::Visit(FieldVisitor& v) {
    v.Field("materials", materials_);
    if (v.loading()) {
        // A flag left true from before the load would make OwnCopy return a loaded shared material
        // as if it were private.
        owned_.assign(materials_.size(), false);
    }
    v.Field("lightmapIndex", lightmapIndex_);
    v.Field("lightmapScaleOffset", lightmapScaleOffset_);
    v.Field("realtimeLightmapIndex", realtimeLightmapIndex_);
    v.Field("realtimeLightmapScaleOffset", realtimeLightmapScaleOffset_);
    v.Field("sortingOrder", sortingOrder_);
    v.Field("sortingLayerID", sortingLayerID_);
    v.Field("receiveShadows", receiveShadows_);
    v.Field("castShadows", castShadows_);
}

} // namespace engine
