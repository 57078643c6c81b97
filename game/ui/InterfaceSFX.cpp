/*
 * Plays the shared interface sounds, one audio source for each kind. The public Play methods all
 * go through PlayUnlessPlaying, which holds the rule for repeated requests, while Start sets how
 * the sources behave under a global audio pause.
 */
#include "game/ui/InterfaceSFX.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void InterfaceSFX::Start() {
    // The pause menu's own buttons must still click while the game's sound is paused.
    for (Engine::AudioSource* source : {click.Get(), toggle.Get(), hardToggle.Get(), checkmarkToggle.Get()})
        if (source != nullptr) source->ignoreListenerPause = true;
}

// Two quick taps give one sound, since the second finds the source still playing. A source that is
// not assigned is silently skipped.
void InterfaceSFX::PlayUnlessPlaying(Engine::AudioSource* source) {
    if (source != nullptr && !source->isPlaying()) source->Play();
}

// The check is made per source, so a click that is still sounding does not hold back a toggle
// played from another source.
void InterfaceSFX::PlayClick() { PlayUnlessPlaying(click.Get()); }
void InterfaceSFX::PlayToggle() { PlayUnlessPlaying(toggle.Get()); }
void InterfaceSFX::PlayHardToggle() { PlayUnlessPlaying(hardToggle.Get()); }
void InterfaceSFX::PlayCheckmarkToggle() { PlayUnlessPlaying(checkmarkToggle.Get()); }
void InterfaceSFX::PlayBeep() { PlayUnlessPlaying(beep.Get()); }

}  // namespace Game::UI

AERO_TYPE(Game::UI::InterfaceSFX, "Game.UI.InterfaceSFX", Engine::Component) {
    using S = Game::UI::InterfaceSFX;
    t.Field("click", &S::click);
    t.Field("toggle", &S::toggle);
    t.Field("hardToggle", &S::hardToggle);
    t.Field("checkmarkToggle", &S::checkmarkToggle);
    t.Field("beep", &S::beep);
    t.Operation("PlayClick", &S::PlayClick);
    t.Operation("PlayToggle", &S::PlayToggle);
    t.Operation("PlayHardToggle", &S::PlayHardToggle);
    t.Operation("PlayCheckmarkToggle", &S::PlayCheckmarkToggle);
    t.Operation("PlayBeep", &S::PlayBeep);
}
