#pragma once
// A simple clip player: one clip of a given length, played on demand, playing until it has run.
#include "engine/core/Component.h"
#include "engine/math/Curve.h"

namespace Engine {

class Animation : public Component {
public:
    float clipLength = 1;  // seconds
    bool loop = false;     // a looping clip plays until stopped
    bool playAutomatically = false;
    // The clip's one transform curve: the object's uniform local scale over the clip's normalised time
    // (no keys: the clip moves nothing).
    Curve scale;

    void Play();
    void Stop();
    bool isPlaying() const { return playing; }
    // Seconds into the clip.
    float time() const { return elapsed; }

    void Start() override;
    void Update() override;

private:
    void Apply();
    bool playing = false;
    float elapsed = 0;
};

}  // namespace Engine
