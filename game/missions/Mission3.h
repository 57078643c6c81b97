#pragma once
// The evening passenger flight: the passengers walk into the aircraft and the clock stands at dusk until
// the target ring is reached.
#include <vector>

#include "game/missions/Mission.h"

namespace Game::Core {
class CharacterMovement;
}

namespace Game::Systems::Missions {

class Mission3 : public Mission {
public:
    static constexpr float Dusk = 19.75f;

    void Start() override;
    void InitiateMission() override;
    using Mission::FinishMission;
    void FinishMission(bool succeed) override;
    void OnDestroy() override;

    void BoardPassengers();
    void OnTargetRingReached();
    void ReleaseTime();

    // Authored.
    std::vector<Engine::Ref<Game::Core::CharacterMovement>> passengers;
    // The time of day before the mission.
    float ogTime = 0;
};

}  // namespace Game::Systems::Missions
