#pragma once
// A character that missions walk into an aircraft: on touching it, it vanishes and reports the boarding once.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

namespace Game::Core {

class Passenger : public Engine::Component {
public:
    static constexpr const char* vehicleLayer = "Vehicle";

    void OnControllerColliderHit(const Engine::ControllerHit& hit) override;

    Engine::SceneEvent<> OnEnteredAirplane;
    // Set at the first qualifying touch; later touches do nothing.
    bool boarded = false;

private:
    Engine::Routine Board();
};

}  // namespace Game::Core
