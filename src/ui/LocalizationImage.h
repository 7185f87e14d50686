#pragma once
// For the variants that swap art: gives the image element on its object the image spriteName of
// the bundle abName, and the button's and toggle's state images, the toggle's graphic and a skinned
// model's material the same-named assets of abName, once, when it is created.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class FieldVisitor;
struct SpriteState;
} // namespace engine

namespace Ostrel {

class LocalizationImage : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.LocalizationImage"; }
    void Visit(engine::FieldVisitor& v);
    std::string abName;
    std::string spriteName;
    void Awake() override;

private:
    // The disabled, highlighted and pressed images that are set, replaced by their namesakes.
    engine::SpriteState Localized(const engine::SpriteState& state) const;
};

} // namespace Ostrel
