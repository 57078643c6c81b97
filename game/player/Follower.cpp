#include "game/player/Follower.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::Follower, "Foundation.Follower", Engine::Component) {
    t.Field("initPos", &Foundation::Follower::initPos);
}
