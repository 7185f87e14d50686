#pragma once
// The terrain's assets from the bundle "battle-terrain", through the map's asset loader: material
// copies (properties are only ever set on copies) and piece and model templates.
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/serial/ObjectTemplate.h"

namespace Ostrel {

class TerrainAssets {
public:
    static constexpr const char* kBundle = "battle-terrain";
    // A new copy of the bundle's material; throws std::runtime_error when the bundle lacks it.
    static std::shared_ptr<engine::Material> CopyMaterial(const std::string& name);
    // The template, or null.
    static std::shared_ptr<engine::ObjectTemplate> Template(const std::string& name);
};

} // namespace Ostrel
