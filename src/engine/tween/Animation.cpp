/*
 * Keeps clips in a map by name and hands the chosen one to a ClipPlayer, which does the timing,
 * events and curves. Both Play overloads record the name and start the player, and Update then
 * steps it with game time. Disabling stops the player and resets its time, so automatic play on
 * the next enable begins at the clip's start.
 */
#include "engine/tween/Animation.h"

#include "engine/assets/AnimationClip.h"
#include "engine/core/Clock.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

void Animation::setClip(std::shared_ptr<AnimationClip> c) {
    clip_ = c;
    // A null clip clears the default but leaves the map as it was.
    if (c) {
        clips_[c->name()] = c;
    }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
    if (c) {
        clips_[name] = std::move(c);
    }
}

void Animation::RemoveClip(const std::string& name) {
    if (current_ == name) {
        Stop();
    }
    clips_.erase(name);
}

std::shared_ptr<AnimationClip> Animation::GetClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

bool Animation::Play() {
    if (!clip_) {
        return false;
    }
    current_ = clip_->name();
    player_.Play(clip_);
    return true;
}

// The name is the map key, which AddClip lets differ from the clip's own name; IsPlaying compares
// against this key.
bool Animation::Play(const std::string& name) {
    auto c = GetClip(name);
    if (!c) {
        return false;
    }
    current_ = name;
    player_.Play(c);
    return true;
}

void Animation::Stop() {
    player_.Stop();
}

bool Animation::IsPlaying(const std::string& name) const {
    return player_.playing() && current_ == name;
}

void Animation::OnEnable() {
    if (playAutomatically && clip_) {
        Play();
    }
}

void Animation::OnDisable() {
    player_.Stop();
}

void Animation::Update() {
    player_.Step(sceneObject(), Time::deltaTime());
}

void Animation::Visit(FieldVisitor& v) {
    v.Field("clip", clip_);
    v.Field("playAutomatically", playAutomatically);
    std::vector<std::shared_ptr<AnimationClip>> list;
    for (auto& [name, c] : clips_) {
        list.push_back(c);
    }
    v.Field("clips", list);
    if (v.loading()) {
        // Keys are rebuilt from the clips' own names, and the default clip goes in last so that it
        // wins its name.
        clips_.clear();
        for (auto& c : list) {
            if (c) {
                clips_[c->name()] = c;
            }
        }
        if (clip_) {
            clips_[clip_->name()] = clip_;
        }
    }
}

} // namespace engine
