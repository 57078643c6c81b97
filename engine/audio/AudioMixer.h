#pragma once
// A mixer asset: a tree of groups and parameters exposed by name, set and read in decibels.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Asset.h"

namespace Engine {

struct AudioMixerGroupDef {
    std::string name;
    std::string parent;  // empty: a child of the first group (the first group is the root)
    float volume = 0;    // dB
};

struct AudioMixerParameterDef {
    std::string name;
    std::string group;  // whose volume the parameter drives
};

class AudioMixer : public Asset {
public:
    static constexpr float SilenceDb = -80;
    // 10^(dB/20); silent at or below -80 dB.
    static float DecibelsToGain(float dB);

    std::vector<AudioMixerGroupDef> groups;
    std::vector<AudioMixerParameterDef> exposedParameters;

    void OnLoaded() override;

    // False for a name that is not exposed.
    bool SetFloat(const std::string& name, float dB);
    bool GetFloat(const std::string& name, float& dB) const;
    // Back to the authored value.
    bool ClearFloat(const std::string& name);

    AudioMixerGroup* master() const { return built.empty() ? nullptr : built.front().get(); }
    AudioMixerGroup* FindGroup(const std::string& name) const;
    // Groups whose path ("Master/Music/Menu") contains `subPath`.
    std::vector<AudioMixerGroup*> FindMatchingGroups(const std::string& subPath) const;
    // Building in code (tests, tools).
    AudioMixerGroup* AddGroup(const std::string& name, const std::string& parent = "", float volumeDb = 0);
    void ExposeParameter(const std::string& name, const std::string& group);

private:
    std::string PathOf(const AudioMixerGroup* g) const;
    std::vector<std::unique_ptr<AudioMixerGroup>> built;
    std::map<std::string, AudioMixerGroup*> parameterGroups;
    std::map<std::string, float> authored;
};

}  // namespace Engine
