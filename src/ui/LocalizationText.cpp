/*
 * Looks up the element's current text as a key when the component awakens; an object without a
 * text element raises an error.
 */
#include "ui/LocalizationText.h"

#include <stdexcept>

#include "content/TextManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace Ostrel {

void LocalizationText::Awake() {
    engine::Text* text = GetComponent<engine::Text>();
    if (text == nullptr) {
        throw std::runtime_error("Ostrel.LocalizationText: " + sceneObject()->name() + " has no text element");
    }
    // An empty text skips the lookup.
    text->setText(text->text().empty() ? std::string() : TextManager::GetText(text->text()));
}

} // namespace Ostrel
