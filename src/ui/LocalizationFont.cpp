/*
 * Looks up the replacement by the name of the font the text already has, so the bundle's fonts
 * must carry the same names.
 */
#include "ui/LocalizationFont.h"

#include <stdexcept>

#include "bundles/ResourceManager.h"
#include "engine/assets/Font.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationVariant.h"

namespace Ostrel {

void LocalizationFont::Awake() {
    engine::Text* text = GetComponent<engine::Text>();
    // Checked before the variant, so a missing text raises everywhere; a missing font raises only
    // where art is swapped.
    if (text == nullptr) {
        throw std::runtime_error("Ostrel.LocalizationFont: " + sceneObject()->name() + " has no text element");
    }
    if (!LocalizationVariant::SwapsArt()) {
        return;
    }
    if (!text->font()) {
        throw std::runtime_error("Ostrel.LocalizationFont: the text of " + sceneObject()->name() + " has no font");
    }
    text->setFont(LocalizationVariant::Resources().LoadAbFont("fonts", text->font()->name()));
}

} // namespace Ostrel
