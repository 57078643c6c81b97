#pragma once
// The base of the scripted missions; so far only the flag the return to the main menu sets.
#include "engine/core/Component.h"

namespace Game::Systems::Missions {

class Mission : public Engine::Component {
public:
    // The player left for the main menu: the teardown leaves the smart banner alone.
    void ExitToMenu();

    bool exitToMenu = false;
};

}  // namespace Game::Systems::Missions
