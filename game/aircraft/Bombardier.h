#pragma once
// An amphibian: a wheel on a water surface counts as ground, the wheel sounds switch to water, and the floats
// take their water pose.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {
class AudioClip;
class AudioSource;
class WheelCollider;
}  // namespace Engine
namespace Foundation {
class AircraftPhysics;
}

namespace Game::Control {

class AircraftAnimController;

class Bombardier : public Engine::Component {
public:
    static constexpr const char* waterTag = "Water";
    // Frames after the first that probe for water below the aircraft.
    static constexpr int ProbeFrames = 10;

    void Start() override;
    void Update() override;

    void SetIsOnWater(bool onWater) { isOnWater = onWater; }
    // One frame later, the floats' pose from isOnWater.
    void SetAnimIsOnWater();

    Engine::Ref<Engine::AudioClip> ground;
    Engine::Ref<Engine::AudioClip> water;
    Engine::Ref<Engine::AudioSource> wheelRoll;
    Engine::Ref<Engine::AudioSource> brake;
    Engine::Ref<Engine::GameObject> groundRay;
    std::vector<Engine::Ref<Engine::WheelCollider>> wheels;
    Engine::LayerMask vehicleMask;
    Engine::Ref<Foundation::AircraftPhysics> aircraft;
    Engine::Ref<AircraftAnimController> animController;
    bool isOnWater = false;

private:
    void Probe();
    void SetPose(bool onWater);
    Engine::Routine AnimIsOnWater();

    int frames = 0;
};

}  // namespace Game::Control
