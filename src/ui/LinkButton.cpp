/*
 * Finds the text in Awake and decorates it in Start. The underline is a copy of the text, so it is
 * measured in the same font, and it becomes the text's child. The button added last also marks the
 * text as done, so a second CreateLink does nothing.
 */
#include "ui/LinkButton.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ShortestText.h"

void LinkButton::Awake() {
    engine::Transform* t = transform();
    if (t->childCount() > 0) {
        linkText = t->GetChild(0)->sceneObject()->GetComponent<engine::Text>();
    }
}

void LinkButton::Start() { CreateLink(linkText.get()); }

void LinkButton::CreateLink(engine::Text* text) {
    if (text == nullptr || text->sceneObject()->GetComponent<engine::Button>() != nullptr) {
        return;
    }
    // Copied before the button is added to the original, so the underline does not get one.
    engine::Text* underline = engine::Instantiate(*text, text->transform());
    if (underline == nullptr) {
        throw std::runtime_error("LinkButton: the text of " + text->sceneObject()->name() + " could not be copied");
    }
    underline->sceneObject()->setName("Underline");
    if (auto* rt = underline->rectTransform()) {
        // Full anchors with zero offsets make the underline fill the text's rectangle.
        rt->setAnchorMin(engine::Vec2(0, 0));
        rt->setAnchorMax(engine::Vec2(1, 1));
        rt->setOffsetMin(engine::Vec2(0, 0));
        rt->setOffsetMax(engine::Vec2(0, 0));
        rt->setAnchoredPosition(engine::Vec2(0, 0));
        rt->setLocalScale(engine::Vec3(1, 1, 1));
    }
    // A single underscore first, to measure the width that the count is derived from.
    underline->setText("_");
    const float wu = underline->preferredWidth();
    const float wt = text->preferredWidth();
    engine::Log::Info("CreateLink underline width " + ShortestText(wu));
    engine::Log::Info("CreateLink text width " + ShortestText(wt));
    // One underscore unless the quotient is a usable count (a zero-width underscore gives none).
    int n = 1;
    if (wu != 0.0f) {
        // In the default rounding mode halves go to the even number: 105 / 10 = 10.5 gives 10
        // underscores and 115 / 10 = 11.5 gives 12.
        const double q = std::nearbyint(static_cast<double>(wt) / static_cast<double>(wu));
        // Casting a value outside int's range would be undefined, so such a quotient leaves the
        // count at 1.
        if (std::isfinite(q) && q >= INT32_MIN && q <= INT32_MAX) {
            n = static_cast<int>(q);
        }
    }
    engine::Log::Info("CreateLink underline count " + std::to_string(n));
    if (n > 1) {
        underline->setText(std::string(static_cast<size_t>(n), '_'));
    }
    text->sceneObject()->AddComponent<engine::Button>();
}
