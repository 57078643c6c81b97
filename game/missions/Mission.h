#pragma once
// The base of the scripted missions; so far only its record and the flag the return to the main menu sets.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/missions/MissionData.h"

namespace Game::Systems::Missions {

class Mission : public Engine::Component {
public:
    // The player left for the main menu: the teardown leaves the smart banner alone.
    void ExitToMenu();

    // The record of the mission started last (none before the first); emptied when the runtime ends.
    static Engine::Ref<Game::Core::MissionData>& currentMissionData();

    // The mission's record.
    Engine::Ref<Game::Core::MissionData> missionData;
    bool exitToMenu = false;
};

}  // namespace Game::Systems::Missions
