#pragma once
// Where scripts keep an element's material before they swap it, to put it back later.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

class UIMaterialCache : public engine::Behaviour {
public:
    std::string typeName() const override { return "UIMaterialCache"; }
    std::shared_ptr<engine::Material> oldMaterial;
};
