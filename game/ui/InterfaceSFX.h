#pragma once
// The interface sound player every screen uses; so far only the toggle, click and checkmark sounds, counted.
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class InterfaceSFX : public Foundation::SceneSingleton<InterfaceSFX> {
public:
    void PlayToggle();
    void PlayClick();
    void PlayCheckmarkToggle();

    int toggleRequests = 0;
    int clickRequests = 0;
    int checkmarkRequests = 0;
};

}  // namespace Game::UI
