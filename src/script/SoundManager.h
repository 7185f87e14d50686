#pragma once
// Music and sound effects for the scripts and the start-up screens.
//
// Music plays on the audio source of the manager's own object; changing it cross-fades (down for
// about a second, switch, up for about a second) and stopping fades it out. At most one music fade
// runs: starting a piece or stopping the music ends the running one. Each effect plays on a
// temporary object "TempAudio" that is destroyed after its clip's length. The preferences "MusicOn"
// and "SoundEffectOn" (1 = on, the default) switch music and effects; "Speed" sets the pitch of
// positioned effects (2 × Speed ÷ 3). Clips are cached by bundle name + asset name for the run.
// Main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "app/Manager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/math/Math.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class SceneObject;
} // namespace engine

namespace Brimwork {

class ScriptAssets;

class SoundManager : public Manager {
public:
    std::string typeName() const override { return "Brimwork.SoundManager"; }
    void OnEnable() override;

    // The cached clip, else a synchronous load from the bundle (cached when found); null when missing.
    std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& abName, const std::string& assetName);
    bool CanPlayBackSound() const;
    bool CanPlaySoundEffect() const;
    // Cross-fades to the piece `name` of "musics" (only remembers it while music is off).
    void PlayBackSound(const std::string& name);
    // Fades the music out and stops it.
    void StopBackSound();
    void SetLoop(bool loop);
    // An effect of "sounds" at `position`, into the first mixer group matching `group`.
    engine::SceneObject* PlaySoundEffect(const std::string& name, const engine::Vec3& position,
                                         const std::string& group);
    // An effect of "sounds", not positioned, into the mixer group "Master".
    engine::SceneObject* Play2DSoundEffect(const std::string& name);
    // Plays the clip once at the position (when effects are on).
    void Play(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vec3& position);

    // --- For the host and tests ---
    // Where clips and the mixer come from (the asset-bundle manager when not set).
    void SetAssets(std::shared_ptr<ScriptAssets> assets) { assets_ = std::move(assets); }
    engine::AudioSource* MusicSource() const { return audio.get(); }
    const std::string& Music() const { return music; }
    const std::string& NewMusic() const { return newMusic; }
    bool IsFading() const { return fadeTask.running(); }
    size_t CachedClipCount() const { return sounds.size(); }

private:
    ScriptAssets& Assets();
    void Add(const std::string& key, const std::shared_ptr<engine::AudioClip>& clip);
    std::shared_ptr<engine::AudioClip> Get(const std::string& key) const;
    std::shared_ptr<engine::AudioMixerGroup> MixerGroup(const std::string& group);
    engine::SceneObject* PlayClipAt(const std::shared_ptr<engine::AudioClip>& clip,
                                    const engine::Vec3& position,
                                    const std::shared_ptr<engine::AudioMixerGroup>& group);
    engine::SceneObject* PlayClip(const std::shared_ptr<engine::AudioClip>& clip,
                                  const std::shared_ptr<engine::AudioMixerGroup>& group);
    // Stops the recorded fade; a cross-fade stopped before its switch forgets the piece it was going to.
    void StopFade();
    void StartFade(engine::Task task);
    engine::Task CrossFade(unsigned id);
    engine::Task FadeOut(unsigned id);
    void EndFade(unsigned id);

    engine::Ref<engine::AudioSource> audio;
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> sounds;
    std::string music;
    std::string newMusic; // empty when no switch is pending
    engine::TaskHandle fadeTask;
    unsigned fadeId_ = 0; // the recorded fade's number; a fade that ends clears only its own record
    std::shared_ptr<ScriptAssets> assets_;
};

} // namespace Brimwork
