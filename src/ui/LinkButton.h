#pragma once
// Underlines the text of its first child with a row of "_" as wide as the text, and makes the
// text a button.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class LinkButton : public engine::Behaviour {
public:
    std::string typeName() const override { return "LinkButton"; }

    engine::Ref<engine::Text> linkText;

    void Awake() override;
    void Start() override;
    // Nothing without a text, or when the text's object is a button already.
    void CreateLink(engine::Text* text);
};
