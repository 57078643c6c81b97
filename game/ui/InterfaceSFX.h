#pragma once
// The interface sounds every screen uses. A request while that sound still plays is dropped, not restarted;
// all but the beep keep sounding through the pause menu's global audio pause.
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class InterfaceSFX : public Foundation::SceneSingleton<InterfaceSFX> {
public:
    void Start() override;

    void PlayClick();
    void PlayToggle();
    void PlayHardToggle();
    void PlayCheckmarkToggle();
    void PlayBeep();

    Engine::Ref<Engine::AudioSource> click;
    Engine::Ref<Engine::AudioSource> toggle;
    Engine::Ref<Engine::AudioSource> hardToggle;
    Engine::Ref<Engine::AudioSource> checkmarkToggle;
    Engine::Ref<Engine::AudioSource> beep;

private:
    static void PlayUnlessPlaying(Engine::AudioSource* source);
};

}  // namespace Game::UI
