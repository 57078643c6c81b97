#pragma once
// CPU particles: emission by rate, play and stop, start colour, gravity and an optional collision module.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Colour.h"
#include "engine/math/Vector3.h"

namespace Engine {

class RenderSystem;

enum class ParticleSimulationSpace { Local, World };

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
};

struct ParticleCollision {
    bool enabled = false;
    LayerMask collidesWith{-1};
    bool sendCollisionMessages = true;
    // Fraction of speed kept when bouncing; particles whose lifetime loss is 1 die at the hit.
    float bounce = 0;
    float lifetimeLoss = 1;
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    Colour colour;
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
public:
    ~ParticleSystem() override;
    bool IsBehaviour() const override { return false; }

    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Colour startColour = Colour::White();
    float gravityModifier = 0;
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    // Emission cone about the object's forward axis.
    float shapeAngle = 25;
    float shapeRadius = 1;
    ParticleEmission emission;
    ParticleCollision collision;
    uint32_t randomSeed = 1;

    void Play();
    // Stops emitting; live particles run out unless `clear`.
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing && !paused; }
    bool isPaused() const { return paused; }
    bool isEmitting() const { return playing && !paused && emission.enabled; }
    // Playing or holding particles.
    bool IsAlive() const { return playing || !particles.empty(); }
    int particleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    // Seconds since Play.
    float time() const { return playTime; }
    // A particle's position in world space.
    Vector3 WorldPosition(const Particle& p) const;

    void Simulate(float dt);
    // Moves world-space particles with their shifted world; local ones move with the object already.
    void Shift(const Vector3& delta);
    // With collisions on, the system steps with physics (fixed steps) instead of once per frame.
    bool SimulatesWithPhysics() const { return collision.enabled; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float NextRandom();
    void Spawn();
    RenderSystem* system = nullptr;
    std::vector<Particle> particles;
    bool playing = false;
    bool paused = false;
    float playTime = 0;
    float emitCarry = 0;
    uint32_t randomState = 1;
};

}  // namespace Engine
