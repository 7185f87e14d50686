#pragma once
// Base of the components that drive one value of their image's own material (cut-off, grey
// level, blur distance, colour). Each gives the image a material of its own, so one element's
// value never reaches the others that share the template's material. Clips animate the public
// field by name.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/tween/AnimatedProperties.h"

namespace engine {
class FieldVisitor;
class Image;
class Material;
} // namespace engine

class ImageMaterialDriver : public engine::Behaviour, public engine::AnimatedProperties {
public:
    std::shared_ptr<engine::Material> m;

protected:
    // The image on the object; raises without one.
    engine::Image& image() const;
    // Gives the image a copy of its current material, kept in m.
    void TakeMaterialCopy();
    // The material in m; raises before it was made.
    engine::Material& material() const;
};
