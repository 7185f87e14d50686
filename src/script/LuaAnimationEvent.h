#pragma once
// Forwards the animation events of its object (the function "OnAnimationEvent" with an integer)
// to the first script table of the nearest script component: this object's, else an ancestor's.
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/AnimationEventReceiver.h"

class LuaComponent;

class LuaAnimationEvent : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    std::string typeName() const override { return "LuaAnimationEvent"; }

    // Found on first use and kept; a destroyed receiver reads as none and is looked up again.
    engine::Ref<LuaComponent> luaEventReceiver;

    void OnAnimationEvent(int i);
    bool ReceiveAnimationEvent(const std::string& functionName, const engine::AnimationEvent& event) override;
};
