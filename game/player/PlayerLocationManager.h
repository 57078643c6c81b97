#pragma once
// Spawn and saved location of the pilot; so far only the operations the global state forwards to.
#include "game/foundation/SceneSingleton.h"

namespace Game::Systems {

class PlayerLocationManager : public Foundation::SceneSingleton<PlayerLocationManager> {
public:
    void ShowNextMissionPrompt() { ++nextMissionPrompts; }
    void TeleportPlayerToNextMission() { ++teleports; }
    void SkipCurrentMission() { ++skips; }

    int nextMissionPrompts = 0;
    int teleports = 0;
    int skips = 0;
};

}  // namespace Game::Systems
