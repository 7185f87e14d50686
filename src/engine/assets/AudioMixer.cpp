/*
 * Grows and searches a tree of named groups and keeps float parameters in a separate map.
 * AddGroupPath walks down from the master group, matching one path part per level and adding a
 * child where none matches; both searches walk the same tree depth first and compare each group's
 * full path. Groups point back to the mixer with raw pointers, so the destructor has to cut those
 * links.
 */
#include "engine/assets/AudioMixer.h"

#include <functional>

namespace engine {

AudioMixer::AudioMixer(std::string name, std::string masterName)
    : Asset(std::move(name)),
      master_(std::make_shared<AudioMixerGroup>(std::move(masterName), this, nullptr)) {}

AudioMixer::~AudioMixer() {
    // Callers may still hold groups through shared_ptr; without this call their mixer pointer
    // would dangle.
    master_->Detach();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroupPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The `<=` lets a trailing slash yield a last, empty part: "Master/" splits into "Master" and
    // "", and the loop over the parts then refuses the empty one.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    if (parts.empty() || parts[0] != master_->name()) {
        return nullptr;
    }
    std::shared_ptr<AudioMixerGroup> node = master_;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty()) {
            return nullptr;
        }
        std::shared_ptr<AudioMixerGroup> next;
        for (const auto& child : node->children()) {
            if (child->name() == parts[i]) {
                next = child;
                break;
            }
        }
        node = next ? next : node->AddChild(parts[i]);
    }
    return node;
}

std::vector<std::shared_ptr<AudioMixerGroup>>
AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    // A std::function, because the lambda has to call itself. A child's path begins with its
    // parent's, so everything below a matching group matches too, and an empty text matches every
    // group.
    std::function<void(const std::shared_ptr<AudioMixerGroup>&)> walk =
        [&](const std::shared_ptr<AudioMixerGroup>& g) {
            if (g->path().find(subPath) != std::string::npos) {
                out.push_back(g);
            }
            for (const auto& child : g->children()) {
                walk(child);
            }
        };
    walk(master_);
    return out;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& path) const {
    std::function<std::shared_ptr<AudioMixerGroup>(const std::shared_ptr<AudioMixerGroup>&)> walk =
        [&](const std::shared_ptr<AudioMixerGroup>& g) -> std::shared_ptr<AudioMixerGroup> {
        if (g->path() == path) {
            return g;
        }
        for (const auto& child : g->children()) {
            if (auto found = walk(child)) {
                return found;
            }
        }
        return nullptr;
    };
    return walk(master_);
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    if (name.empty()) {
        return false;
    }
    parameters_[name] = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        return false;
    }
    value = it->second;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    return parameters_.erase(name) != 0;
}

} // namespace engine
