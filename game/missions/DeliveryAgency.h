#pragma once
// The delivery side mission; so far only its running flag and the flag the return to the main menu sets.
#include "game/foundation/SceneSingleton.h"

namespace Game::Systems::SideMissions {

class DeliveryAgency : public Foundation::SceneSingleton<DeliveryAgency> {
public:
    void EnableExitedToMenu();

    bool exitedToMenu = false;
    // The side mission is running.
    bool isActive = false;
};

}  // namespace Game::Systems::SideMissions
