#pragma once
// A fire that water puts out and that grows back once the water has stopped for a while.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace Game::Systems::Core {

class Fire : public Engine::Component {
public:
    // Strength lost per water notice (one per drop emitter and physics step).
    static constexpr float WaterHit = 0.72f;
    // Seconds without water before the fire regrows, and how fast it does.
    static constexpr float RegrowDelay = 160;
    static constexpr float RegrowPerSecond = 0.1f;

    void Start() override;
    void Update() override;
    void OnParticleCollision(Engine::GameObject* other) override;

    Engine::Ref<Engine::ParticleSystem> fire;
    Engine::Ref<Engine::ParticleSystem> smoke;
    float life = 100;
    // Game time of the last water hit.
    float lastTime = 80;
    float defaultFireEmission = 0;
    float defaultSmokeEmission = 0;
};

}  // namespace Game::Systems::Core
