#pragma once
// A control that invokes onClick when it is clicked while interactable.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class FieldVisitor;

class Button : public Selectable, public IPointerClickHandler {
public:
    std::string typeName() const override { return "Button"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // What a click does (nothing when the button is inactive or not interactable).
    void Press();
};

} // namespace engine
