/*
 * Ties the names "AudioSource" and "AudioListener" to their classes in ComponentTypes, through one
 * static call.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/serial/ComponentTypes.h"

namespace engine {

void AudioTypes::Register() {
    ComponentTypes::Register<AudioSource>("AudioSource");
    ComponentTypes::Register<AudioListener>("AudioListener");
}

} // namespace engine
