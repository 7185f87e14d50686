#pragma once
// The opening logo: shows its "Jp" or "Chn" child by channel, and keeps the music quiet while its
// animation plays (the animation's events AniStart and AniEnd).
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/AnimationEventReceiver.h"

class OpLogo : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    std::string typeName() const override { return "OpLogo"; }

    float lastVolume = 1.0f;

    void Awake() override;
    void AniStart();
    void AniEnd();

    bool ReceiveAnimationEvent(const std::string& functionName, const engine::AnimationEvent& event) override;
};
