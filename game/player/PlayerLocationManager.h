#pragma once
// Where the walking pilot is placed: the next mission's spawn point at the first placement of a run, the
// saved location afterwards; the next-mission label, its teleport and the mission screen's skip.
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::Systems {

class PlayerLocationManager : public Foundation::SceneSingleton<PlayerLocationManager> {
public:
    static constexpr const char* miss = "Mission ";

    void Start() override;
    void Update() override;

    // The cached pilot, else the object tagged "Player" (may be none).
    Engine::GameObject* player();
    void SetPlayerLocation();
    void FindClosestLocation();
    void UpdateMissionID();
    void ShowNextMissionPrompt();
    void TeleportPlayerToNextMission();
    void SkipCurrentMission();

    // Spawn points below this object in hierarchy order; entry n - 1 belongs to mission n.
    std::vector<Engine::Ref<Engine::GameObject>> locations;
    std::vector<Engine::Ref<Engine::GameObject>> deliveryAgencyLocations;
    bool shouldUpdate = true;
    bool locationsReady = false;
    bool hasSpawnedThisSession = false;
    float waitTime = 0;
    int targetMissionId = -1;
    int missionId = 1;
    bool checkForSideMission = false;

private:
    void Teleport(int markerId, bool wrap);
    static void Save(Engine::GameObject* point);
    Engine::Ref<Engine::GameObject> _player;
};

}  // namespace Game::Systems
