#pragma once
// What a sound output implements: each frame it is given every voice that should be sounding.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace Engine {

class AudioClip;

struct AudioVoice {
    uint64_t id = 0;
    const AudioClip* clip = nullptr;
    uint64_t clipVersion = 0;
    double time = 0;  // seconds into the clip
    float pitch = 1;  // negative plays backwards
    float gain = 1;   // everything applied: volume, mute, mixer, listener, distance
    bool loop = false;
    bool paused = false;
    // Started or moved this frame: the output places itself at `time`.
    bool restart = false;
    // Where it sits relative to the listener (engine frame), scaled by its spatial blend; zero is non-positional.
    Vector3 listenerPosition;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Voices missing from the list have stopped.
    virtual void Sync(const std::vector<AudioVoice>& voices) = 0;
};

}  // namespace Engine
