/*
 * Swaps the art of whichever of four components the object has: image, button, toggle and skinned
 * mesh. The image's sprite is named by a saved field, while the others look up their replacement
 * by the name of the asset they hold now. All of it comes from the one bundle abName, in a single
 * pass in Awake.
 */
#include "ui/LocalizationImage.h"

#include <memory>
#include <stdexcept>

#include "bundles/ResourceManager.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "ui/LocalizationVariant.h"

namespace Ostrel {

void LocalizationImage::Visit(engine::FieldVisitor& v) {
    v.Field("abName", abName);
    v.Field("spriteName", spriteName);
}

// Works on a copy and returns it, so the caller has to assign the result. When art is not swapped,
// the state comes back unchanged.
engine::SpriteState LocalizationImage::Localized(const engine::SpriteState& state) const {
    engine::SpriteState s = state;
    if (LocalizationVariant::SwapsArt()) {
        for (std::shared_ptr<engine::Sprite>* sprite : {&s.disabledSprite, &s.highlightedSprite, &s.pressedSprite}) {
            // Empty slots stay empty, as they have no name to look up.
            if (*sprite) {
                *sprite = LocalizationVariant::Resources().LoadAbSprite(abName, (*sprite)->name());
            }
        }
    }
    return s;
}

void LocalizationImage::Awake() {
    if (engine::Image* image = GetComponent<engine::Image>(); image != nullptr && LocalizationVariant::SwapsArt()) {
        image->setSprite(LocalizationVariant::Resources().LoadAbSprite(abName, spriteName));
    }
    if (engine::Button* button = GetComponent<engine::Button>()) {
        button->spriteState = Localized(button->spriteState);
    }
    if (engine::Toggle* toggle = GetComponent<engine::Toggle>()) {
        engine::Graphic* graphic = toggle->graphic();
        auto* image = dynamic_cast<engine::Image*>(graphic);
        // The cast gives null both for no graphic and for one of another type; only the second
        // raises, and it does so in every variant.
        if (graphic != nullptr && image == nullptr) {
            throw std::runtime_error("Ostrel.LocalizationImage: the toggle graphic of " + sceneObject()->name() +
                                     " is not an image");
        }
        // If this is the same image as the one set above, its name is already that of the swapped
        // sprite.
        if (LocalizationVariant::SwapsArt() && image != nullptr && image->sprite()) {
            image->setSprite(LocalizationVariant::Resources().LoadAbSprite(abName, image->sprite()->name()));
        }
        toggle->spriteState = Localized(toggle->spriteState);
    }
    if (auto* skinned = GetComponent<engine::SkinnedMeshRenderer>(); skinned != nullptr && LocalizationVariant::SwapsArt()) {
        const std::shared_ptr<engine::Material> shared = skinned->sharedMaterial();
        // The material's name is the lookup key, so without one there is nothing to load by.
        if (!shared) {
            throw std::runtime_error("Ostrel.LocalizationImage: the skinned model of " + sceneObject()->name() +
                                     " has no shared material");
        }
        skinned->setMaterial(LocalizationVariant::Resources().LoadAbMaterial(abName, shared->name()));
    }
}

} // namespace Ostrel
