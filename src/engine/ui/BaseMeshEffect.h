#pragma once
// Base of the components that rewrite a UI element's mesh (outline, shadow, gradient, spacing).
// Enabling or disabling the effect rebuilds the element's mesh.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/IMeshModifier.h"

namespace engine {

class Graphic;

class BaseMeshEffect : public Behaviour, public IMeshModifier {
public:
    std::string typeName() const override { return "BaseMeshEffect"; }

    // The element on the same object (null when none).
    Graphic* graphic() const;
    bool IsActive() const { return isActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
