#pragma once
// A city label on the world map. Its material is its own copy of "Namekuaiji"; the picture is the
// template's own, except in the channels that ship their own label art, where the same-named
// texture of "worldmap_material" replaces it.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class FieldVisitor;
class Material;
class Texture;
} // namespace engine

class CityName : public engine::Behaviour {
public:
    std::string typeName() const override { return "CityName"; }
    void Visit(engine::FieldVisitor& v);

    std::shared_ptr<engine::Material> m;
    std::shared_ptr<engine::Texture> sprite;

    // Whether the channel draws the label texture of the bundle rather than the template's.
    static bool UsesBundleLabel(const std::string& channel);

    void Awake() override;
};
