#pragma once
// Takes the player to the delivery side mission's start area on request: the offer, the question whether to
// abandon a running mission, a short overlay, and the jump to the nearest start location.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::Systems::SideMissions {

class SideMissionPrompt : public Foundation::SceneSingleton<SideMissionPrompt> {
public:
    // Distance a location must beat to be chosen; with none nearer the first location is taken.
    static constexpr float FarthestChoice = 99999;
    static constexpr float OverlaySeconds = 0.5f;

    void Start() override;
    void OnDestroy() override;

    void ShowPrompt();
    void PYes();
    void PNo();
    void AYes();
    void ANo();
    void TeleportPlayerToSideMission();
    void TeleportToClosestSideMissionLocation();

    Engine::Ref<Engine::Button> pYes;
    Engine::Ref<Engine::Button> pNo;
    Engine::Ref<Engine::Button> aYes;
    Engine::Ref<Engine::Button> aNo;
    Engine::Ref<Engine::GameObject> sideMissionPrompt;
    Engine::Ref<Engine::GameObject> abandonMissionPrompt;
    std::vector<Engine::Ref<Engine::Transform>> locations;
    Engine::Ref<Engine::GameObject> teleportingToSideMission;
    // The standing offer to travel to the side mission, shown once mission 6 is done.
    Engine::Ref<Engine::GameObject> askToTeleport;
    Engine::Ref<Engine::Button> answeredYes;

private:
    Engine::Routine UnloadFailedMission();
    Engine::Routine ReloadPilotAndJump();
    void Bind(bool on);
};

}  // namespace Game::Systems::SideMissions
