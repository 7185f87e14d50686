/*
 * Builds the group tree: a parent owns its children through shared pointers, while the links back
 * up are raw and stay valid only until Detach clears them down the whole branch.
 */
#include "engine/assets/AudioMixerGroup.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, AudioMixer* mixer, AudioMixerGroup* parent)
    : Asset(std::move(name)), mixer_(mixer), parent_(parent) {
    // A group without a parent is a root.
    path_ = parent_ ? parent_->path() + "/" + this->name() : this->name();
}

AudioMixerGroup::~AudioMixerGroup() = default;

void AudioMixerGroup::Detach() {
    mixer_ = nullptr;
    parent_ = nullptr;
    for (auto& child : children_) {
        child->Detach();
    }
}

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::AddChild(std::string name) {
    auto child = std::make_shared<AudioMixerGroup>(std::move(name), mixer_, this);
    children_.push_back(child);
    return child;
}

} // namespace engine
