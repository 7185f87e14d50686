#pragma once
// The scene that injected input needs: an event system and an overlay canvas with a ray caster,
// whose lower-left corner is the screen's. Input starts from nothing; the test resets it at its end.
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"

namespace uitest {

inline engine::SceneObject* CanvasWithEvents() {
    engine::Input::Reset();
    engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    return canvas;
}

} // namespace uitest
