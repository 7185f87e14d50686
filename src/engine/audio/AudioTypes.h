#pragma once
// Registers the audio component types with the template reader (call once at start-up).
namespace engine {

class AudioTypes {
public:
    static void Register();
};

} // namespace engine
