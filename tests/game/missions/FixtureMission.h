#pragma once
// The test-only mission: the base's own steps and nothing of its own, so every scenario sees the base.
#include "game/missions/Mission.h"

namespace MissionTests {

class FixtureMission : public Game::Systems::Missions::Mission {
public:
    static constexpr const char* TypeName = "MissionTests.FixtureMission";

    void Start() override;
    void InitiateMission() override;

    int initiations = 0;
};

}  // namespace MissionTests
