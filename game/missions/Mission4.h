#pragma once
// The dawn flight through the obstacle course; reaching the zone behind it is the third star.
#include "game/missions/Mission.h"

namespace Game::Systems::Missions {

class Mission4 : public Mission {
public:
    void Start() override;
    void InitiateMission() override;

    void OnObstaclesBlasted(Engine::GameObject* zone, Engine::Collider* collider);

    // Authored: the marker of the third star.
    Engine::Ref<Engine::GameObject> star;
};

}  // namespace Game::Systems::Missions
