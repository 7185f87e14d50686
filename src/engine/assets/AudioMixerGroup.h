#pragma once
// One group of an audio mixer: a named node with ordered children and a volume in decibels.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup : public Asset {
public:
    AudioMixerGroup(std::string name, AudioMixer* mixer, AudioMixerGroup* parent);
    ~AudioMixerGroup() override;
    std::string typeName() const override { return "AudioMixerGroup"; }

    // The mixer and parent group; both read null once the mixer is gone (a group may be held
    // longer than its mixer).
    AudioMixer* audioMixer() const { return mixer_; }
    AudioMixerGroup* parent() const { return parent_; }
    const std::vector<std::shared_ptr<AudioMixerGroup>>& children() const { return children_; }
    // Names from the master group down, joined by "/" ("Master/Music").
    const std::string& path() const { return path_; }

    float volumeDb() const { return volumeDb_; }
    void setVolumeDb(float db) { volumeDb_ = db; }

    std::shared_ptr<AudioMixerGroup> AddChild(std::string name);

private:
    friend class AudioMixer;
    void Detach();

    std::string path_;
    AudioMixer* mixer_;
    AudioMixerGroup* parent_;
    std::vector<std::shared_ptr<AudioMixerGroup>> children_;
    float volumeDb_ = 0.0f;
};

} // namespace engine
