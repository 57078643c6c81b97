#pragma once
// A start option for trying the flight: from a fresh launch, straight into the Cessna on the runway.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/foundation/IControllableEventChannel.h"

namespace Game::Systems {

class RunwayStart : public Engine::Component {
public:
    void Start() override;

    // The menu scene with the managers; it is loaded next to this one.
    int menuScene = 0;
    // Name of the aircraft in the aircraft scene.
    std::string aircraftName = "Cessna 172";
    Engine::Vector3 runwayPosition{0, 3.2f, -450};
    Engine::Quaternion runwayRotation = Engine::Quaternion::Identity();
    // The control channel the aircraft is handed over through.
    Engine::Ref<Foundation::Events::IControllableEventChannel> controlChannel;
    // Heights above the start pose at which lift-off and the climb are reported.
    float liftOffHeight = 1;
    float climbHeight = 50;

private:
    Engine::Routine Run();
};

}  // namespace Game::Systems
