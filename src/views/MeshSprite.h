#pragma once
// Gives each object its own picture on a material shared by many: the shared material's main
// texture is set to this object's texture right before each camera draws the object, so no object
// needs a material of its own.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class FieldVisitor;
class Material;
class MeshRenderer;
class Texture;
} // namespace engine

class MeshSprite : public engine::Behaviour {
public:
    std::string typeName() const override { return "MeshSprite"; }
    void Visit(engine::FieldVisitor& v);

    std::shared_ptr<engine::Texture> texture;
    std::shared_ptr<engine::Material> material;
    engine::Ref<engine::MeshRenderer> renderer;

    void Awake() override;
    void Start() override;
    void OnWillRenderObject() override;

private:
    void Apply();
};
