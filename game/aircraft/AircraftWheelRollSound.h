#pragma once
// Wheel roll loudness by speed, and spray from the wheels while the second wheel rolls on water.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioSource;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
}  // namespace Engine

namespace Game::Control {

class AircraftWheelRollSound : public Engine::Component {
public:
    static constexpr const char* waterTag = "Water";

    void Start() override;
    void Update() override;

    Engine::Ref<Engine::AudioSource> wheelRollSound;
    std::vector<Engine::Ref<Engine::WheelCollider>> wheels;
    float maxSpeedVolume = 7;
    std::vector<Engine::Ref<Engine::ParticleSystem>> waters;
    std::vector<float> defaultEmissions;
    Engine::Ref<Engine::Rigidbody> rb;

private:
    bool SecondWheelOnWater() const;
    void SetSpray(float factor);
};

}  // namespace Game::Control
