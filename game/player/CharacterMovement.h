#pragma once
// The walking pilot's mover; so far the walk input and boarding and leaving a vehicle.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/foundation/IControllableEventChannel.h"

namespace Game::Core {

class CharacterMovement : public Engine::Component {
public:
    // Boards `targetVehicle` when it is unlocked.
    void EnterClosestVehicle();
    void EnterVehicle();
    // Seats the pilot in `targetVehicle`: it rides along as its child.
    void SitInVehicle();
    // Leaves the vehicle the pilot sits in, if any.
    void ExitVehicle();

    // Walk input: x turns, z walks.
    Engine::Vector3 direction;
    bool isInVehicle = false;
    // The vehicle to board (its controllable component).
    Engine::Ref<Engine::Component> targetVehicle;
    Engine::Ref<Foundation::Events::IControllableEventChannel> OnVehicleEnter;

private:
    void SetControllerEnabled(bool on);
    Engine::Ref<Engine::GameObject> boardedVehicle;
};

}  // namespace Game::Core
