#pragma once
// The walking pilot's mover; so far only what other subsystems call on it.
#include "engine/core/Component.h"

namespace Game::Core {

class CharacterMovement : public Engine::Component {
public:
    // Leaves the vehicle the pilot sits in, if any.
    void ExitVehicle();
    bool isInVehicle = false;
};

}  // namespace Game::Core
