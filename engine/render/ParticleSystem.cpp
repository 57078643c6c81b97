/*
 * Emits, moves and removes particles on the CPU. Awake seeds the random state, OnEnable registers
 * with the render system and may start playing, and the render system then calls Simulate each
 * frame or each physics step. One Simulate call emits, ages and moves the particles, then tests
 * them for hits, and sends collision messages last. Positions and velocities are held in the
 * chosen simulation space, so casts and gravity are converted when that space is local.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_ENUM(ParticleSimulationSpace, {{"Local", 0}, {"World", 1}});

AERO_RECORD(Engine::ParticleEmission, "Engine.ParticleEmission") {
    t.Field("enabled", &ParticleEmission::enabled);
    t.Field("rateOverTime", &ParticleEmission::rateOverTime);
}

AERO_RECORD(Engine::ParticleCollision, "Engine.ParticleCollision") {
    t.Field("enabled", &ParticleCollision::enabled);
    t.Field("collidesWith", &ParticleCollision::collidesWith);
    t.Field("sendCollisionMessages", &ParticleCollision::sendCollisionMessages);
    t.Field("bounce", &ParticleCollision::bounce);
    t.Field("lifetimeLoss", &ParticleCollision::lifetimeLoss);
}

AERO_TYPE(Engine::ParticleSystem, "Engine.ParticleSystem", Engine::Component) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("duration", &ParticleSystem::duration);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColour", &ParticleSystem::startColour);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("emission", &ParticleSystem::emission);
    t.Field("collision", &ParticleSystem::collision);
    t.Field("randomSeed", &ParticleSystem::randomSeed);
    t.Operation("Play", &ParticleSystem::Play);
    t.Operation("Stop", &ParticleSystem::Stop);
    t.Operation("Clear", &ParticleSystem::Clear);
    t.Operation("Pause", &ParticleSystem::Pause);
    t.Operation("Emit", &ParticleSystem::Emit);
}

ParticleSystem::~ParticleSystem() {
    if (system != nullptr) system->Remove(this);
}

// Resumes a paused system where it was, restarts a stopped one from time zero, and does nothing to
// one already playing.
void ParticleSystem::Play() {
    if (paused) {
        paused = false;
        return;
    }
    if (!playing) {
        playing = true;
        playTime = 0;
        emitCarry = 0;
    }
}

void ParticleSystem::Stop(bool clear) {
    playing = false;
    // Without this the next Play would count as a resume and leave playing false.
    paused = false;
    if (clear) particles.clear();
}

void ParticleSystem::Pause() {
    // Pausing needs a playing system, so paused implies playing.
    if (playing) paused = true;
}

void ParticleSystem::Clear() { particles.clear(); }

void ParticleSystem::Emit(int count) {
    // Works in any play state; a count of zero or less does nothing, and Spawn ignores what
    // exceeds maxParticles.
    for (int i = 0; i < count; ++i) Spawn();
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::Local ? transform()->TransformPoint(p.position) : p.position;
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, deterministic per system.
    uint32_t x = randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Zero would map to itself forever, so it is kept out of the state.
    randomState = x != 0 ? x : 1;
    // The low 24 bits are what a float holds exactly, so the result stays below 1: at most
    // 16777215 / 16777216.
    return static_cast<float>(randomState & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Spawn() {
    // A full system returns before drawing random numbers, so refused particles do not advance the
    // sequence.
    if (static_cast<int>(particles.size()) >= maxParticles) return;
    float a = NextRandom() * 2 * Mathf::PI;
    // The square root spreads starts evenly over the disc: a draw of 0.25 gives half the radius,
    // and that inner circle holds a quarter of the area.
    float r = shapeRadius * std::sqrt(NextRandom());
    float theta = shapeAngle * Mathf::Deg2Rad * NextRandom();
    float phi = NextRandom() * 2 * Mathf::PI;
    Vector3 localPos{r * std::cos(a), r * std::sin(a), 0};
    // A theta of zero points along local z, and larger values tilt away from it up to shapeAngle.
    Vector3 localDir{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    Particle p;
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform()->TransformPoint(localPos);
        p.velocity = transform()->TransformDirection(localDir) * startSpeed;
    } else {
        p.position = localPos;
        p.velocity = localDir * startSpeed;
    }
    p.colour = startColour;
    p.size = startSize;
    // Keeps the lifetime positive; such a particle is gone after its first step of ordinary
    // length.
    p.lifetime = startLifetime > 0 ? startLifetime : 0.0001f;
    particles.push_back(p);
}

void ParticleSystem::Shift(const Vector3& delta) {
    if (simulationSpace != ParticleSimulationSpace::World) return;
    for (Particle& p : particles) p.position += delta;
}

void ParticleSystem::Simulate(float dt) {
    if (paused || dt <= 0) return;
    if (playing) {
        playTime += dt;
        // A system that does not loop stops emitting after duration, yet goes on moving what it
        // has.
        bool spent = !looping && playTime >= duration;
        if (!spent && emission.enabled && emission.rateOverTime > 0) {
            // The fraction is carried over so that low rates still emit: 10 per second at 0.016 s
            // adds 0.16 a step, reaches 1.12 on the seventh, spawns one and keeps 0.12.
            emitCarry += emission.rateOverTime * dt;
            int n = static_cast<int>(emitCarry);
            emitCarry -= static_cast<float>(n);
            Emit(n);
        }
        // Tested before this step's removals, so playing ends one step after the last particle
        // dies.
        if (spent && particles.empty()) playing = false;
    }

    // Outside a render system the current runtime serves, and without either a default downward
    // gravity is used.
    Runtime* rt = system != nullptr ? &system->runtime() : Runtime::Current();
    Vector3 gravity = rt != nullptr ? rt->project().gravity : Vector3{0, -9.81f, 0};
    gravity *= gravityModifier;
    if (simulationSpace == ParticleSimulationSpace::Local) gravity = transform()->InverseTransformDirection(gravity);

    const RenderSystem::ParticleRaycast* cast = nullptr;
    if (collision.enabled && system != nullptr && system->particleRaycaster()) cast = &system->particleRaycaster();
    std::vector<Ref<GameObject>> hits;

    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put because the next particle has moved into this slot.
            particles.erase(particles.begin() + static_cast<long>(i));
            continue;
        }
        Vector3 before = p.position;
        // Velocity changes first, so the move already uses the new speed.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        bool dead = false;
        if (cast != nullptr) {
            ParticleHit hit;
            Vector3 from = simulationSpace == ParticleSimulationSpace::Local ? transform()->TransformPoint(before) : before;
            Vector3 to = WorldPosition(p);
            if ((*cast)(from, to, collision.collidesWith.value, hit) && hit.object != nullptr) {
                // Each object is noted once per step, however many particles strike it.
                if (std::find(hits.begin(), hits.end(), Ref<GameObject>(hit.object)) == hits.end())
                    hits.emplace_back(hit.object);
                if (collision.lifetimeLoss >= 1) {
                    dead = true;
                } else {
                    // Loss is a share of the whole lifetime: 0.25 of 4 s adds 1 s of age. A
                    // particle pushed past its lifetime goes in the next step.
                    p.age += collision.lifetimeLoss * p.lifetime;
                    Vector3 n = simulationSpace == ParticleSimulationSpace::Local
                                    ? transform()->InverseTransformDirection(hit.normal)
                                    : hit.normal;
                    p.velocity = Vector3::Reflect(p.velocity, n.Normalized()) * collision.bounce;
                    // Back to the start of the step, so it does not end up behind the surface it
                    // struck.
                    p.position = before;
                }
            }
        }
        if (dead) particles.erase(particles.begin() + static_cast<long>(i));
        else ++i;
    }

    // Messages wait until the particle loop is over, as a handler may call Clear or Emit on this
    // system.
    if (!collision.sendCollisionMessages || hits.empty() || rt == nullptr) return;
    Ref<GameObject> self(gameObject());
    for (auto& other : hits) {
        // Both sides hear of it: this system's object names the other, the other names this one.
        for (auto& [receiver, about] : {std::pair{self, other}, std::pair{other, self}}) {
            GameObject* go = receiver.Get();
            GameObject* arg = about.Get();
            if (go == nullptr || arg == nullptr) continue;
            std::vector<Ref<Component>> targets;
            // References are gathered first because a handler may destroy or add components;
            // destroyed ones come back null and are skipped.
            for (auto& c : go->AllComponents()) targets.emplace_back(c.get());
            for (auto& t : targets)
                if (Component* c = t.Get()) rt->Guard(c, "OnParticleCollision", [&] { c->OnParticleCollision(arg); });
        }
    }
}

// Equal seeds give equal sequences; zero is replaced because the generator cannot leave it.
void ParticleSystem::Awake() { randomState = randomSeed != 0 ? randomSeed : 1; }

void ParticleSystem::OnEnable() {
    system = RenderSystem::Current();
    if (system != nullptr) system->Add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

void ParticleSystem::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    // Forgotten here so that the destructor does not call Remove again.
    system = nullptr;
}

}  // namespace Engine
