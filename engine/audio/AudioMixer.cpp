/*
 * Builds a mixer's group tree and lets exposed names read and write group volumes. The public
 * `groups` and `exposedParameters` are the definitions; OnLoaded replays them through AddGroup and
 * ExposeParameter, which resolve names to live group objects. Order matters: a parent must be
 * added before its children, and a group before a parameter that names it. SetFloat changes only
 * the live group, so the definitions keep their values.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

AERO_RECORD(Engine::AudioMixerGroupDef, "Engine.AudioMixerGroupDef") {
    t.Field("name", &AudioMixerGroupDef::name);
    t.Field("parent", &AudioMixerGroupDef::parent);
    t.Field("volume", &AudioMixerGroupDef::volume);
}

AERO_RECORD(Engine::AudioMixerParameterDef, "Engine.AudioMixerParameterDef") {
    t.Field("name", &AudioMixerParameterDef::name);
    t.Field("group", &AudioMixerParameterDef::group);
}

AERO_TYPE(Engine::AudioMixer, "Engine.AudioMixer", Engine::Asset) {
    t.Field("groups", &AudioMixer::groups);
    t.Field("exposedParameters", &AudioMixer::exposedParameters);
}

float AudioMixer::DecibelsToGain(float dB) {
    // Written as a negation so that NaN also gives silence. Above the limit, 0 dB gives 1 and -20
    // dB gives 0.1.
    if (!(dB > SilenceDb)) return 0;
    return std::pow(10.0f, dB / 20.0f);
}

void AudioMixer::OnLoaded() {
    // This destroys the previous groups, so raw pointers obtained before a reload are no longer
    // valid.
    built.clear();
    parameterGroups.clear();
    authored.clear();
    // Copied first because the two Add calls below append to these same vectors. A parameter with
    // an unknown group is not appended again and so drops out of the list.
    std::vector<AudioMixerGroupDef> defs = groups;
    std::vector<AudioMixerParameterDef> params = exposedParameters;
    groups.clear();
    exposedParameters.clear();
    for (const auto& g : defs) AddGroup(g.name, g.parent, g.volume);
    for (const auto& p : params) ExposeParameter(p.name, p.group);
}

AudioMixerGroup* AudioMixer::AddGroup(const std::string& name, const std::string& parent, float volumeDb) {
    auto group = std::make_unique<AudioMixerGroup>();
    group->SetName(name);
    group->mixer = this;
    group->volume = volumeDb;
    // The first group becomes the root and gets no parent, even if it names one. Later groups look
    // up their parent before they join `built`, so none can become its own ancestor and walks up
    // the tree end.
    if (!built.empty()) {
        group->parentGroup = parent.empty() ? built.front().get() : FindGroup(parent);
        if (group->parentGroup == nullptr) {
            Log::Error("audio mixer '" + GetName() + "': group '" + name + "' names an unknown parent '" + parent + "'");
            group->parentGroup = built.front().get();
        }
    }
    groups.push_back({name, parent, volumeDb});
    built.push_back(std::move(group));
    return built.back().get();
}

void AudioMixer::ExposeParameter(const std::string& name, const std::string& groupName) {
    AudioMixerGroup* g = FindGroup(groupName);
    if (g == nullptr) {
        Log::Error("audio mixer '" + GetName() + "': parameter '" + name + "' names an unknown group '" + groupName + "'");
        return;
    }
    parameterGroups[name] = g;
    // Remembers the volume at the moment of exposure, which is what ClearFloat restores. Two
    // parameters on one group share its single volume, and the last write wins.
    authored[name] = g->volume;
    exposedParameters.push_back({name, groupName});
}

bool AudioMixer::SetFloat(const std::string& name, float dB) {
    auto it = parameterGroups.find(name);
    if (it == parameterGroups.end()) return false;
    it->second->volume = dB;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& dB) const {
    auto it = parameterGroups.find(name);
    if (it == parameterGroups.end()) return false;
    dB = it->second->volume;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    auto it = parameterGroups.find(name);
    if (it == parameterGroups.end()) return false;
    // The entry exists because ExposeParameter fills both maps together.
    it->second->volume = authored[name];
    return true;
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
    // With duplicate names, the group added first is found.
    for (auto& g : built)
        if (g->GetName() == name) return g.get();
    return nullptr;
}

std::string AudioMixer::PathOf(const AudioMixerGroup* g) const {
    std::string path = g->GetName();
    for (const AudioMixerGroup* p = g->parent(); p != nullptr; p = p->parent()) path = p->GetName() + "/" + path;
    return path;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<AudioMixerGroup*> found;
    for (auto& g : built)
        if (PathOf(g.get()).find(subPath) != std::string::npos) found.push_back(g.get());
    return found;
}

}  // namespace Engine
