#pragma once
// One group of a mixer: a volume in decibels, multiplied with its parent's down the tree.
#include <string>

#include "engine/core/Object.h"

namespace Engine {

class AudioMixer;

class AudioMixerGroup : public Object {
public:
    AudioMixer* audioMixer() const { return mixer; }
    AudioMixerGroup* parent() const { return parentGroup; }
    float volumeDb() const { return volume; }
    void SetVolumeDb(float dB) { volume = dB; }
    // Linear gain of this group and its ancestors.
    float Gain() const;

private:
    friend class AudioMixer;
    AudioMixer* mixer = nullptr;
    AudioMixerGroup* parentGroup = nullptr;
    float volume = 0;
};

}  // namespace Engine
