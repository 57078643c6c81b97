#pragma once
// One brake squeal per press, when the aircraft rolls fast enough on all its wheels.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioSource;
class Rigidbody;
class WheelCollider;
}  // namespace Engine

namespace Game::Control {

class AircraftBrakeSound : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    // Hub listener while connected: a full press arms the squeal.
    void Brake(float brakeInput);

    Engine::Ref<Engine::AudioSource> wheelBrakeSound;
    std::vector<Engine::Ref<Engine::WheelCollider>> wheels;
    float minVelocityForBrakeSound = 5;
    bool consumed = true;
    Engine::Ref<Engine::Rigidbody> rb;
};

}  // namespace Game::Control
