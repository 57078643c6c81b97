#pragma once
// The interface sound player every screen uses; so far only the toggle and click sounds, counted.
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class InterfaceSFX : public Foundation::SceneSingleton<InterfaceSFX> {
public:
    void PlayToggle();
    void PlayClick();

    int toggleRequests = 0;
    int clickRequests = 0;
};

}  // namespace Game::UI
