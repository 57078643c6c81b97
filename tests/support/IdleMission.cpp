/*
 * A mission whose hooks do nothing, registered under the same string that TypeName returns; keep
 * both equal.
 */
#include "tests/support/IdleMission.h"

#include "engine/core/TypeRegistration.h"

namespace TestSupport {

const char* IdleMission::TypeName() { return "TestSupport.IdleMission"; }
void IdleMission::Start() {}
void IdleMission::InitiateMission() {}

}  // namespace TestSupport

AERO_TYPE(TestSupport::IdleMission, "TestSupport.IdleMission", Game::Systems::Missions::Mission) {}
