#pragma once
// The main menu's pilot showroom; so far only the switch the menu flips on Play and on return.
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class CharacterSelectionSystem : public Foundation::SceneSingleton<CharacterSelectionSystem> {
public:
    // Back to the showroom on return to the main menu.
    void Enable();
    // Leaves the showroom when the game is entered.
    void Disable();

    bool isShowing = true;
};

}  // namespace Game::UI
