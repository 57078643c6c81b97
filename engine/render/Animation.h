#pragma once
// A simple clip player: one clip of a given length, played on demand, playing until it has run.
#include "engine/core/Component.h"

namespace Engine {

class Animation : public Component {
public:
    float clipLength = 1;  // seconds
    bool loop = false;     // a looping clip plays until stopped
    bool playAutomatically = false;

    void Play();
    void Stop();
    bool isPlaying() const { return playing; }
    // Seconds into the clip.
    float time() const { return elapsed; }

    void Start() override;
    void Update() override;

private:
    bool playing = false;
    float elapsed = 0;
};

}  // namespace Engine
