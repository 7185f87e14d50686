/*
 * Plays one looping piece of music on the component's own audio source and each sound effect on a
 * temporary object. Music changes run as coroutines spread over frames: PlayBackSound stops the
 * running fade and starts CrossFade, which fades out, swaps the clip named in newMusic and fades
 * in, while StopBackSound starts FadeOut. Effects load a clip and a mixer group, then play on an
 * object that is destroyed after the clip's length. Clips are cached by bundle and name, and
 * stored settings decide whether music and effects play.
 */
#include "script/SoundManager.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/AudioMixer.h"
#include "engine/assets/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "script/ResourceManagerAssets.h"

namespace Brimwork {

namespace {
constexpr const char* kMusics = "musics";
constexpr const char* kSounds = "sounds";
constexpr float kFadeSpeed = 1.0f; // volume per second
} // namespace

// The source is looked up here and not again at play time, so one added later is noticed at the
// next enable.
void SoundManager::OnEnable() {
    audio = GetComponent<engine::AudioSource>();
}

ScriptAssets& SoundManager::Assets() {
    if (assets_) {
        return *assets_;
    }
    return ResourceManagerAssets::Shared();
}

// A null clip is not stored, so a failed load is tried again at the next request. An existing
// entry is kept.
void SoundManager::Add(const std::string& key, const std::shared_ptr<engine::AudioClip>& clip) {
    if (clip && sounds.count(key) == 0) {
        sounds[key] = clip;
    }
}

std::shared_ptr<engine::AudioClip> SoundManager::Get(const std::string& key) const {
    auto it = sounds.find(key);
    return it == sounds.end() ? nullptr : it->second;
}

std::shared_ptr<engine::AudioClip> SoundManager::LoadAudioClip(const std::string& abName,
                                                               const std::string& assetName) {
    // Bundle and asset name are simply joined: "sounds" and "click" give "soundsclick".
    const std::string key = abName + assetName;
    if (auto cached = Get(key)) {
        return cached;
    }
    auto clip = Assets().Load<engine::AudioClip>(abName, assetName);
    Add(key, clip);
    return clip;
}

// A setting never stored counts as on; any stored value other than 1 means off.
bool SoundManager::CanPlayBackSound() const {
    return engine::Prefs::GetInt("MusicOn", 1) == 1;
}
bool SoundManager::CanPlaySoundEffect() const {
    return engine::Prefs::GetInt("SoundEffectOn", 1) == 1;
}

// CrossFade sets looping back to true when it starts the music, so a false given here lasts until
// then.
void SoundManager::SetLoop(bool loop) {
    if (audio) {
        audio->loop = loop;
    }
}

void SoundManager::PlayBackSound(const std::string& name) {
    engine::AudioSource* source = audio.get();
    if (source == nullptr) {
        engine::Log::Warning("SoundManager: no music source on " +
                             (sceneObject() ? sceneObject()->name() : ""));
        return;
    }
    if (!CanPlayBackSound()) {
        // With music off the choice is still remembered and its clip put in place. Once music is
        // on again, asking for the same name finds the clip ready and only has to start it.
        if (!name.empty()) {
            music = name;
            source->setClip(LoadAudioClip(kMusics, name));
        }
        return;
    }
    StopFade();
    // A source without a clip takes this path even for the same name, so music whose clip failed
    // to load is loaded again.
    if (!source->clip() || name != music) {
        newMusic = name;
        StartFade(CrossFade(fadeId_ + 1));
    } else if (!source->isPlaying()) {
        // newMusic is empty here, so CrossFade keeps the present clip and just starts it with a
        // fade-in.
        StartFade(CrossFade(fadeId_ + 1));
    }
}

void SoundManager::StopBackSound() {
    engine::AudioSource* source = audio.get();
    if (source == nullptr || !source->clip()) {
        return;
    }
    // A running cross-fade would play the music again after the stop.
    StopFade();
    // The id is computed before StartFade raises the counter, so the task carries the value that
    // fadeId_ has while it runs.
    StartFade(FadeOut(fadeId_ + 1));
}

void SoundManager::StopFade() {
    if (fadeTask.running()) {
        StopTask(fadeTask);
        // The stopped cross-fade may not have reached its swap; a name left here would be picked
        // up by the next one.
        newMusic.clear();
    }
    fadeTask = {};
}

void SoundManager::StartFade(engine::Task task) {
    ++fadeId_;
    fadeTask = StartTask(std::move(task));
}

// Only the newest fade may clear the handle. One ending with an older id would otherwise wipe out
// the handle of its successor, which StopFade could then no longer stop.
void SoundManager::EndFade(unsigned id) {
    if (fadeId_ == id) {
        fadeTask = {};
    }
}

engine::Task SoundManager::CrossFade(unsigned id) {
    engine::AudioSource* source = audio.get();
    if (source == nullptr) {
        co_return;
    }
    float t = 1.0f;
    // A silent source skips the fade-out, so its music starts without the wait of about one
    // second.
    if (source->isPlaying()) {
        while (t > 0.0f) {
            t -= engine::Time::deltaTime() * kFadeSpeed;
            source->setVolume(t);
            co_await engine::NextFrame();
            // The source may be destroyed while the coroutine waits, so the pointer is fetched
            // again after each frame before it is used.
            if (!(source = audio.get())) {
                co_return;
            }
        }
    }
    // The last step usually overshoots: from 0.01 with a frame of 0.016 s, t becomes -0.006. This
    // sets exact silence before the swap.
    source->setVolume(0.0f);
    source->loop = true;
    if (!newMusic.empty()) {
        source->setClip(LoadAudioClip(kMusics, newMusic));
        // Recorded at the swap and not at the request, so until then music still names the clip
        // being faded out.
        music = newMusic;
        newMusic.clear();
    }
    source->Play();
    t = 0.0f;
    while (t < 1.0f) {
        t += engine::Time::deltaTime() * kFadeSpeed;
        source->setVolume(t);
        co_await engine::NextFrame();
        if (!(source = audio.get())) {
            co_return;
        }
    }
    EndFade(id);
}

engine::Task SoundManager::FadeOut(unsigned id) {
    engine::AudioSource* source = audio.get();
    if (source == nullptr) {
        co_return;
    }
    float t = 1.0f;
    while (t > 0.0f) {
        t -= engine::Time::deltaTime() * kFadeSpeed;
        source->setVolume(t);
        co_await engine::NextFrame();
        if (!(source = audio.get())) {
            co_return;
        }
    }
    // Stops playback but keeps the clip, so a later PlayBackSound with the same name can restart
    // it without loading.
    source->Stop();
    EndFade(id);
}

std::shared_ptr<engine::AudioMixerGroup> SoundManager::MixerGroup(const std::string& group) {
    // Loaded for every effect, as the bundle's reference count expects.
    auto mixer = Assets().Load<engine::AudioMixer>("mixer", "Master");
    if (!mixer) {
        engine::Log::Warning("cannot find audio mixer: Master");
        return nullptr;
    }
    auto groups = mixer->FindMatchingGroups(group);
    if (groups.empty()) {
        engine::Log::Warning("cannot find audio mixer group:" + group);
        return nullptr;
    }
    // Several groups can match the name; the first one is used.
    return groups.front();
}

// Returns null when effects are off, the name is empty, or the clip or group is missing. Otherwise
// the object destroys itself after the clip's length, so callers must not hold the pointer beyond
// that.
engine::SceneObject* SoundManager::PlaySoundEffect(const std::string& name, const engine::Vec3& position,
                                                   const std::string& group) {
    if (!CanPlaySoundEffect() || name.empty()) {
        return nullptr;
    }
    auto clip = LoadAudioClip(kSounds, name);
    if (!clip) {
        engine::Log::Warning("cannot find sound effect:" + name);
        return nullptr;
    }
    auto output = MixerGroup(group);
    if (!output) {
        return nullptr;
    }
    return PlayClipAt(clip, position, output);
}

engine::SceneObject* SoundManager::Play2DSoundEffect(const std::string& name) {
    if (!CanPlaySoundEffect()) {
        return nullptr;
    }
    engine::Log::Info("play sound effect:" + name);
    auto clip = LoadAudioClip(kSounds, name);
    if (!clip) {
        engine::Log::Warning("cannot find sound effect:" + name);
        return nullptr;
    }
    // Non-positional effects go through the "Master" group, whereas PlaySoundEffect lets its
    // caller choose one.
    auto output = MixerGroup("Master");
    if (!output) {
        return nullptr;
    }
    return PlayClip(clip, output);
}

engine::SceneObject* SoundManager::PlayClipAt(const std::shared_ptr<engine::AudioClip>& clip,
                                              const engine::Vec3& position,
                                              const std::shared_ptr<engine::AudioMixerGroup>& group) {
    engine::SceneObject* temp = engine::SceneObject::Create("TempAudio");
    temp->transform()->setPosition(position);
    auto* source = temp->AddComponent<engine::AudioSource>();
    source->outputAudioMixerGroup = group;
    source->setSpatialBlend(0.8f);
    source->setClip(clip);
    source->setPitch(2.0f * engine::Prefs::GetFloat("Speed", 0.0f) / 3.0f);
    source->setMinDistance(50.0f);
    source->setMaxDistance(150.0f);
    // The last blend set is the one in force: 1 makes the sound fully positional, so its distance
    // from the listener matters.
    source->setSpatialBlend(1.0f);
    source->Play();
    engine::Engine::Destroy(temp, clip->length());
    return temp;
}

engine::SceneObject* SoundManager::PlayClip(const std::shared_ptr<engine::AudioClip>& clip,
                                            const std::shared_ptr<engine::AudioMixerGroup>& group) {
    engine::SceneObject* temp = engine::SceneObject::Create("TempAudio");
    auto* source = temp->AddComponent<engine::AudioSource>();
    source->setClip(clip);
    source->outputAudioMixerGroup = group;
    source->setSpatialBlend(0.8f);
    source->setMinDistance(50.0f);
    source->setMaxDistance(150.0f);
    // A final blend of 0 makes the sound non-positional, so the object is left at its default
    // place.
    source->setSpatialBlend(0.0f);
    source->Play();
    engine::Engine::Destroy(temp, clip->length());
    return temp;
}

// Bypasses the mixer and the clip cache: the caller brings the clip, and only the effects setting
// is checked.
void SoundManager::Play(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vec3& position) {
    if (CanPlaySoundEffect() && clip) {
        engine::AudioSource::PlayClipAtPoint(clip, position);
    }
}

} // namespace Brimwork
