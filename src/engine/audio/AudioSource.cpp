/*
 * Simulates playback as bookkeeping on a position. Play sets the flags and rewinds, Update hands
 * the unscaled frame time to Advance, and Advance counts down the one-shots, then the start delay,
 * then moves the position. One-shots sit in their own list and need no main clip, though Stop
 * clears them as well. The global pause and volume are read from AudioListener at the time of use.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/assets/AudioClip.h"
#include "engine/assets/AudioMixerGroup.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Maths.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
    if (clip_ == c) {
        return;
    }
    // Stopping before the swap keeps the old clip's position, delay and one-shots from carrying
    // over. Setting the same clip again returns earlier and leaves playback alone.
    Stop();
    clip_ = std::move(c);
}

void AudioSource::setVolume(float v) {
    volume_ = Maths::Clamp(v, 0.0f, 1.0f);
}
void AudioSource::setSpatialBlend(float v) {
    spatialBlend_ = Maths::Clamp(v, 0.0f, 1.0f);
}
void AudioSource::setMinDistance(float d) {
    minDistance_ = d < 0.0f ? 0.0f : d;
}
void AudioSource::setMaxDistance(float d) {
    // Never below the minimum: with a minimum of 5, asking for 3 stores 5.
    maxDistance_ = d < minDistance_ ? minDistance_ : d;
}

void AudioSource::Play() {
    if (!clip_) {
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    playing_ = true;
    paused_ = false;
    delay_ = 0.0f;
    time_ = 0.0f;
}

void AudioSource::PlayDelayed(float delay) {
    Play();
    // Set after Play, which zeroes the delay.
    delay_ = delay > 0.0f ? delay : 0.0f;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    delay_ = 0.0f;
    time_ = 0.0f;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (playing_) {
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::setTime(float t) {
    const float len = clip_ ? clip_->length() : 0.0f;
    time_ = Maths::Clamp(t, 0.0f, len);
}

int AudioSource::timeSamples() const {
    return clip_ ? static_cast<int>(std::floor(time_ * static_cast<float>(clip_->frequency()))) : 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) {
        return;
    }
    oneShots_.push_back({clip, clip->length(), volumeScale});
}

float AudioSource::effectiveVolume() const {
    return mute ? 0.0f : volume_ * AudioListener::volume();
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vec3& position,
                                          float volume) {
    if (!clip) {
        return nullptr;
    }
    SceneObject* o = SceneObject::Create("One shot audio");
    o->transform()->setPosition(position);
    auto* s = o->AddComponent<AudioSource>();
    s->setClip(clip);
    s->setSpatialBlend(1.0f);
    s->setVolume(volume);
    s->Play();
    // The floor of 0.01 keeps the delay of a non-empty clip above zero when the time scale is 0. A
    // 2 second clip at time scale 0.5 gets a delay of 1.
    const float scale = Time::timeScale() < 0.01f ? 0.01f : Time::timeScale();
    Engine::Destroy(o, clip->length() * scale);
    return s;
}

void AudioSource::Advance(float dt) {
    if (AudioListener::pause() || dt <= 0.0f) {
        return;
    }
    // One-shots are handled before the playing and paused checks, so pausing the source doesn't
    // hold them; only the global pause or a pitch of 0 does.
    const float step = dt * std::fabs(pitch_);
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        it->remaining -= step;
        it = it->remaining <= 0.0f ? oneShots_.erase(it) : it + 1;
    }
    if (!playing_ || paused_ || !clip_) {
        return;
    }
    float rest = dt;
    if (delay_ > 0.0f) {
        delay_ -= rest;
        if (delay_ > 0.0f) {
            return;
        }
        // The part of the frame left after the delay goes into the position: a delay of 0.1 with a
        // frame of 0.25 leaves 0.15 to play. The delay itself isn't scaled by pitch.
        rest = -delay_;
        delay_ = 0.0f;
    }
    time_ += rest * std::fabs(pitch_);
    const float len = clip_->length();
    if (time_ >= len) {
        // The remainder keeps the overshoot, so a 2 second loop that reaches 2.3 goes on from 0.3.
        // A clip of length 0 ends even when looping, which also avoids a remainder by zero.
        if (loop && len > 0.0f) {
            time_ = std::fmod(time_, len);
        } else {
            playing_ = false;
            time_ = 0.0f;
        }
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    Advance(Time::unscaledDeltaTime());
}

void AudioSource::Visit(FieldVisitor& v) {
    v.Field("clip", clip_);
    v.Field("outputAudioMixerGroup", outputAudioMixerGroup);
    v.Field("loop", loop);
    v.Field("mute", mute);
    v.Field("playOnAwake", playOnAwake);
    v.Field("priority", priority);
    v.Field("pitch", pitch_);
    v.Field("volume", volume_);
    v.Field("spatialBlend", spatialBlend_);
    v.Field("panStereo", panStereo);
    v.Field("dopplerLevel", dopplerLevel);
    v.Field("rolloffMode", rolloffMode);
    v.Field("minDistance", minDistance_);
    v.Field("maxDistance", maxDistance_);
    // The visitor gets the fields themselves and bypasses the setters, so their ranges are applied
    // again here.
    volume_ = Maths::Clamp(volume_, 0.0f, 1.0f);
    spatialBlend_ = Maths::Clamp(spatialBlend_, 0.0f, 1.0f);
}

} // namespace engine
