#pragma once
// Registers the animation component types with the template reader (call once at start-up).
namespace engine {

class AnimationTypes {
public:
    static void Register();
};

} // namespace engine
