/*
 * Multiplies linear gains up the parent chain: -20 dB under -20 dB gives 0.01, and one silent
 * ancestor silences the group.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioMixer.h"

namespace Engine {

float AudioMixerGroup::Gain() const {
    float gain = 1;
    for (const AudioMixerGroup* g = this; g != nullptr; g = g->parentGroup) gain *= AudioMixer::DecibelsToGain(g->volume);
    return gain;
}

}  // namespace Engine
