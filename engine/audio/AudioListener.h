#pragma once
// Where sound is heard from; also the global pause and volume of all sound.
#include "engine/core/Component.h"

namespace Engine {

class AudioSystem;

class AudioListener : public Component {
public:
    ~AudioListener() override;
    bool IsBehaviour() const override { return false; }

    // Pauses every source without ignoreListenerPause; they keep isPlaying and their time.
    static bool pause();
    static void SetPause(bool value);
    static float volume();
    static void SetVolume(float value);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioSystem* system = nullptr;
};

}  // namespace Engine
