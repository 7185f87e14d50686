#pragma once
// A sound source on a scene object: clip, loop, pitch, volume, spatial blend, distances and the
// mixer group it plays into. State only: playing advances the play position with the engine's
// unscaled frame time times |pitch| (the Update of each frame), and a clip that is not looping
// stops when the position reaches its length. A pitch of 0 holds the position. Disabling the
// source or its object stops it; enabling it plays the clip when playOnAwake is set. A disabled
// source (or one on an inactive object) does not start playing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class FieldVisitor;

class AudioClip;
class AudioMixerGroup;
class SceneObject;

class AudioSource : public Behaviour {
public:
    enum class RolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

    AudioSource();
    ~AudioSource() override;
    std::string typeName() const override { return "AudioSource"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A new clip stops what plays.
    void setClip(std::shared_ptr<AudioClip> c);
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    int priority = 128;
    float pitch() const { return pitch_; }
    void setPitch(float p) { pitch_ = p; }
    float volume() const { return volume_; }
    // Clamped to [0, 1].
    void setVolume(float v);
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float v);
    float panStereo = 0.0f;
    float dopplerLevel = 1.0f;
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    float minDistance() const { return minDistance_; }
    void setMinDistance(float d);
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float d);

    void Play();
    // Starts after `delay` seconds of unscaled time.
    void PlayDelayed(float delay);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    // Play position in seconds.
    float time() const { return time_; }
    void setTime(float t);
    int timeSamples() const;

    // Plays a clip once over whatever plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // volume × the global volume, 0 when muted.
    float effectiveVolume() const;

    // Makes a temporary object "One shot audio" at `position` that plays the clip fully positioned
    // and destroys itself after the clip's length (scaled by the time scale, at least 1/100 of it).
    static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vec3& position,
                                        float volume = 1.0f);

    // Advances by `dt` seconds (what Update does with the frame's unscaled time).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<AudioClip> clip_;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    float delay_ = 0.0f;
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float remaining;
        float volumeScale;
    };
    std::vector<OneShot> oneShots_;
};

} // namespace engine
