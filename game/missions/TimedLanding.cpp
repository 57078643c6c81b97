/*
 * Tests the cheap conditions first, an aircraft under control and at rest, and then looks for an
 * active countdown; exactly zero seconds left still counts as in time.
 */
#include "game/missions/TimedLanding.h"

#include "engine/core/Finds.h"
#include "game/missions/ControlledVehicle.h"
#include "game/missions/Mission.h"
#include "game/missions/Timer.h"

namespace Game::Systems::Missions {

bool TimedLanding::StoppedInTime() {
    if (!ControlledVehicle::IsAircraft() || Mission::ControlledAircraftMoving()) return false;
    Timer* timer = Engine::FindObjectOfType<Timer>();
    return timer != nullptr && timer->isActiveAndEnabled() && !timer->isFinished();
}

}  // namespace Game::Systems::Missions
