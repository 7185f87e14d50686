#pragma once
// The listener of the scene's sound, and the process-wide settings that go with it: the global
// volume (0..1) and the global pause. State only: no device plays anything.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    std::string typeName() const override { return "AudioListener"; }

    // Clamped to [0, 1]; 1 at start and after every engine shutdown.
    static float volume();
    static void setVolume(float v);
    // While paused no source advances.
    static bool pause();
    static void setPause(bool p);
};

} // namespace engine
