#pragma once
// A tank filled while the scoop skims the sea and emptied as a falling stream on command.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class ParticleSystem;
class Rigidbody;
}  // namespace Engine

namespace Game::Control {

class WaterBomber : public Engine::Component {
public:
    static constexpr const char* waterTag = "Water";
    static constexpr float Capacity = 100;
    static constexpr float FillPerMetre = 0.2f;
    static constexpr float DrainPerSecond = 2;
    static constexpr float StreamRate = 30;

    void Update() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    void DropWater(bool drop);
    float GetWaterAmount() const { return waterAmount; }

    Engine::Ref<Engine::Rigidbody> rb;
    Engine::Ref<Engine::ParticleSystem> water;
    bool isDropping = false;
    bool isReceiving = false;
    float waterAmount = 0;
};

}  // namespace Game::Control
