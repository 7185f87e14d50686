#pragma once
// The two looks of a page toggle: the child "Pagesign1" shows while the toggle is on, "Pagesign2"
// while it is off.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class Toggle;
} // namespace engine

class ToggleState : public engine::Behaviour {
public:
    std::string typeName() const override { return "ToggleState"; }

    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::SceneObject> normal;
    engine::Ref<engine::SceneObject> highLight;

    void Awake() override;
    void OnDestroy() override;

    // Shows the look of that state; the toggle's value stays.
    void OnHighLight(bool on);
    // The title of both looks, the hidden one included.
    void RenameTitle(const std::string& title);

private:
    int listener_ = 0;
};
