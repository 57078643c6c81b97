#pragma once
// Rolls thunder without pause: whenever its source falls silent, one of `thunders` at random.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Game::Core {

class ThunderSFX : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    std::vector<Engine::Ref<Engine::AudioClip>> thunders;
    Engine::Ref<Engine::AudioSource> source;

private:
    bool emptyReported = false;
};

}  // namespace Game::Core
