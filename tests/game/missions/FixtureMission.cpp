/*
 * Runs the base's own steps and counts each initiation, so that a test can tell one initiation
 * from none or two.
 */
#include "tests/game/missions/FixtureMission.h"

#include "engine/core/TypeRegistration.h"

namespace MissionTests {

void FixtureMission::Start() {
    Mission::Start();
    InitiateMission();
}

void FixtureMission::InitiateMission() {
    Mission::InitiateMission();
    ++initiations;
}

}  // namespace MissionTests

AERO_TYPE(MissionTests::FixtureMission, "MissionTests.FixtureMission", Game::Systems::Missions::Mission) {}
