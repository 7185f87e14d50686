/*
 * Manages a renderer's material slots and the switch from shared assets to private copies.
 * materials_ and owned_ run in parallel, one flag per slot, so code that resizes one must resize
 * the other. Setters and loading clear the flags; OwnCopy sets a flag once it has put a copy in
 * the slot.
 */
#include "engine/render/Renderer.h"

#include "engine/assets/Material.h"
#include "engine/core/SceneObject.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::isActiveAndEnabled() const {
    // The object is tested for null before its hierarchy state is read.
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
    // Only slot 0 changes; materials in further slots stay, with their flags.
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
    if (!owned_[slot]) {
        auto copy = std::make_shared<Material>(*materials_[slot]);
        // n refers to the name inside the original material, so it must be used before the slot is
        // overwritten, which may free that material.
        const std::string& n = materials_[slot]->name();
        const std::string suffix = " (Instance)";
        // A copy of a copy is not renamed twice.
        const bool named =
            n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
        // "Stone" becomes "Stone (Instance)", and a copy of that keeps the same name.
        copy->setName(named ? n : n + suffix);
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
        // Empty slots stay null, so the result keeps its slot numbering.
        OwnCopy(i);
    }
    return materials_;
}

void Renderer::Visit(FieldVisitor& v) {
    v.Field("materials", materials_);
    if (v.loading()) {
        // Loading can change the number of slots, and loaded materials count as shared, so the
        // next material() copies again.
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
