#pragma once
// Steps every live tween once per frame. The runner lives on a hidden scene object ("[Tweens]")
// that is kept across scene loads and made again when it is gone. Tweens made during a frame take
// their first step in the next frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Tween;

class TweenRunner : public Behaviour {
public:
    std::string typeName() const override { return "TweenRunner"; }

    // Adds a tween to the running list (making the runner when needed).
    static void Add(const std::shared_ptr<Tween>& tween);
    // The live tweens (not yet completed or killed).
    static std::vector<std::shared_ptr<Tween>> Live();
    // Steps every tween (what Update does each frame).
    static void StepAll(float dt, float udt);

    void Update() override;

private:
    static void EnsureRunner();
};

} // namespace engine
