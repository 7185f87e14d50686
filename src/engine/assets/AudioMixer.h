#pragma once
// An audio mixer as data: a tree of groups under the master group "Master", and exposed
// parameters by name. Groups are found by path: FindMatchingGroups("Music") gives every group
// whose path from the master group ("Master/Music", "Master/Music/Battle") contains the text, in
// depth-first order, the master group first.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AudioMixerGroup.h"

namespace engine {

class AudioMixer : public Asset {
public:
    explicit AudioMixer(std::string name, std::string masterName = "Master");
    ~AudioMixer() override;
    std::string typeName() const override { return "AudioMixer"; }

    const std::shared_ptr<AudioMixerGroup>& masterGroup() const { return master_; }
    // Adds groups along "Master/Music/Battle" (the first name must be the master's), returning the
    // last one; existing groups are reused. Null when the path does not start at the master group.
    std::shared_ptr<AudioMixerGroup> AddGroupPath(const std::string& path);

    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;
    // The group at exactly this path, or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& path) const;

    // Exposed parameters; GetFloat is false for a name that was never set.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    bool ClearFloat(const std::string& name);

private:
    std::shared_ptr<AudioMixerGroup> master_;
    std::map<std::string, float> parameters_;
};

} // namespace engine
