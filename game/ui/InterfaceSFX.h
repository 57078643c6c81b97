#pragma once
// The interface sound player every screen uses; so far only the toggle sound the options screen plays.
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class InterfaceSFX : public Foundation::SceneSingleton<InterfaceSFX> {
public:
    void PlayToggle();

    int toggleRequests = 0;
};

}  // namespace Game::UI
