#include "game/missions/Mission.h"

#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"

namespace Game::Systems::Missions {

Engine::Ref<Game::Core::MissionData>& Mission::currentMissionData() {
    return Engine::RuntimeStatic<Engine::Ref<Game::Core::MissionData>, Mission>();
}

void Mission::ExitToMenu() { exitToMenu = true; }

}  // namespace Game::Systems::Missions

AERO_TYPE(Game::Systems::Missions::Mission, "Game.Systems.Missions.Mission", Engine::Component) {
    t.Field("missionData", &Game::Systems::Missions::Mission::missionData);
    t.Operation("ExitToMenu", &Game::Systems::Missions::Mission::ExitToMenu);
}
