#pragma once
// Mirrors the in-game layouts for left-handed players; so far only the refresh the options call.
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class LeftHandedModeManager : public Foundation::SceneSingleton<LeftHandedModeManager> {
public:
    // Applies the saved left-handed choice.
    void UpdateLeftHandedMode();

    bool lastState = false;
};

}  // namespace Game::UI
