#pragma once
// The flight that waits for the tower's permission and ends with an engine that will not keep running.
#include "engine/core/SceneEvent.h"
#include "game/foundation/BoolEventChannel.h"
#include "game/missions/Mission.h"

namespace Game::Control {
class AircraftEngine;
}

namespace Game::Systems::Missions {

class Mission2 : public Mission {
public:
    void Start() override;
    void InitiateMission() override;
    using Mission::FinishMission;
    void FinishMission(bool succeed) override;
    void OnDestroy() override;

    void RequestFlightPermission();
    // From the tower radio: true when it was muted.
    void EnableRing(bool inactive);
    void EnableControlTowerPointer();
    void DisableControlTowerPointer();
    void EnableEnginePointer();
    void DisableEnginePointer();
    // The emergency zone: the aircraft's engine fails.
    void WaitForPlayerRetry(Engine::Collider* airplane);
    // The engine state after the failure: a restart is answered and undone.
    void TellToLand(bool on);
    void LandSuccessful();

    // Authored.
    Engine::SceneEvent<> OnFlightPermissionGranted;
    Engine::Ref<Foundation::Events::BoolEventChannel> OnEngineTurnedOn;
    Engine::SceneEvent<> OnEngineFailed;

    // Run time.
    Engine::Ref<Game::Control::AircraftEngine> engine;
    bool perfectConsumed = false;
    bool ringConsumed = false;
    bool hasPlayerReachedEmergency = false;
};

}  // namespace Game::Systems::Missions
