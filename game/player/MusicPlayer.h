#pragma once
// The in-flight playlist: fades in over 30 s while flying, silent on foot, one clip after another.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Game::Core {

class MusicPlayer : public Engine::Component {
public:
    static inline const std::string playertag = "Player";
    // Seconds a fade from silence to `volume` takes.
    static constexpr float FadeSeconds = 30;

    void Start() override;
    void Update() override;

    float volume = 0.3f;
    std::vector<Engine::Ref<Engine::AudioClip>> clips;
    // Index of the next clip.
    int j = 0;
    Engine::Ref<Engine::AudioSource> source;

private:
    void PlayNext(Engine::AudioSource& speaker);
    bool emptyReported = false;
};

}  // namespace Game::Core
