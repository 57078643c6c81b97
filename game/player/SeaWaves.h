#pragma once
// The sea's sound by the controlled object's height: 0.3 at height 5 or below, silent from 50 up.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Game::Core {

class SeaWaves : public Engine::Component {
public:
    static constexpr float FullVolume = 0.3f;

    void Start() override;
    void Update() override;

    static float VolumeAt(float height);

    Engine::Ref<Engine::AudioSource> source;
};

}  // namespace Game::Core
