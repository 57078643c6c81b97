// A water-drop emitter pouring over two fires, one physics step at a time, headless: the particle system
// with its collision module (a segment cast per drop against the physics world, one notice per fire and
// step, the fires' strength going down) against the same drops moved and cast in a plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/missions/Fire.h"

namespace {

constexpr float Step = 0.02f;
constexpr float Rate = 4000;      // drops a second: 80 a step
constexpr float Lifetime = 1.5f;  // about 120 drops in the air
constexpr float Speed = 12;
constexpr float Height = 12;

struct Pour {
    std::unique_ptr<Engine::Runtime> rt;
    Engine::ParticleSystem* drops = nullptr;
    Game::Systems::Core::Fire* fires[2] = {};

    Pour() {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        rt->project().tags.insert("Water");
        rt->CreateScene("bench");
        for (int i = 0; i < 2; ++i) {
            Engine::GameObject* go = rt->CreateGameObject("Fire");
            go->transform()->SetPosition({i == 0 ? -4.0f : 4.0f, 0, 0});
            go->AddComponent<Engine::BoxCollider>()->size = {6, 2, 6};
            fires[i] = go->AddComponent<Game::Systems::Core::Fire>();
        }
        Engine::GameObject* go = rt->CreateGameObject("Water Drops");
        go->SetActive(false);
        go->SetTag("Water");
        go->transform()->SetPosition({0, Height, 0});
        go->transform()->SetEulerAngles({90, 0, 0});
        drops = go->AddComponent<Engine::ParticleSystem>();
        drops->simulationSpace = Engine::ParticleSimulationSpace::World;
        drops->emission.rateOverTime = Rate;
        drops->startLifetime = Lifetime;
        drops->startSpeed = Speed;
        drops->shapeAngle = 0;
        drops->shapeRadius = 8;
        drops->maxParticles = 100000;
        drops->gravityModifier = 1;
        drops->collision.enabled = true;
        drops->collision.lifetimeLoss = 1;
        go->SetActive(true);
        rt->Step(Step);
    }
    void StepOnce() {
        rt->System<Engine::RenderSystem>().FixedSimulate(Step);
        // The fires never go out in a long run.
        for (auto* fire : fires) fire->life = 100;
    }
};

// The same drops without the particle system: positions, velocities and ages in a vector, one segment cast
// per drop through the physics queries, hits counted per fire.
struct RawPour {
    std::unique_ptr<Engine::Runtime> rt;
    struct Drop {
        Engine::Vector3 position, velocity;
        float age;
    };
    std::vector<Drop> drops;
    std::mt19937 random{1};
    float carry = 0;
    int hits[2] = {};
    Engine::GameObject* fires[2] = {};

    RawPour() {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        rt->CreateScene("bench");
        for (int i = 0; i < 2; ++i) {
            fires[i] = rt->CreateGameObject("Fire");
            fires[i]->transform()->SetPosition({i == 0 ? -4.0f : 4.0f, 0, 0});
            fires[i]->AddComponent<Engine::BoxCollider>()->size = {6, 2, 6};
        }
        rt->Step(Step);
    }
    void StepOnce() {
        std::uniform_real_distribution<float> unit(0, 1);
        carry += Rate * Step;
        for (; carry >= 1; carry -= 1) {
            float a = unit(random) * 6.2831853f, r = 8 * std::sqrt(unit(random));
            drops.push_back({{r * std::cos(a), Height, r * std::sin(a)}, {0, -Speed, 0}, 0});
        }
        bool hit[2] = {};
        for (size_t i = 0; i < drops.size();) {
            Drop& d = drops[i];
            d.age += Step;
            Engine::Vector3 before = d.position;
            d.velocity += Engine::Vector3{0, -9.81f, 0} * Step;
            d.position += d.velocity * Step;
            Engine::Vector3 path = d.position - before;
            float length = path.Magnitude();
            Engine::RaycastHit h;
            bool dead = d.age >= Lifetime;
            if (!dead && Engine::Physics::Raycast(before, path / length, h, length, Engine::Physics::AllLayers,
                                                  Engine::QueryTriggerInteraction::Ignore)) {
                for (int f = 0; f < 2; ++f) hit[f] |= h.collider->gameObject() == fires[f];
                dead = true;
            }
            if (dead) {
                d = drops.back();
                drops.pop_back();
            } else {
                ++i;
            }
        }
        for (int f = 0; f < 2; ++f) hits[f] += hit[f];
    }
};

constexpr int Warm = 150;  // 3 s: the stream has reached the fires and the count of drops is steady

void LayerPour(benchmark::State& state) {
    Pour pour;
    for (int i = 0; i < Warm; ++i) pour.StepOnce();
    for (auto _ : state) pour.StepOnce();
    state.counters["drops"] = static_cast<double>(pour.drops->particleCount());
}

void RawLoopPour(benchmark::State& state) {
    RawPour pour;
    for (int i = 0; i < Warm; ++i) pour.StepOnce();
    for (auto _ : state) pour.StepOnce();
    state.counters["drops"] = static_cast<double>(pour.drops.size());
}

BENCHMARK(LayerPour)->Repetitions(5);
BENCHMARK(RawLoopPour)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    return RunAndPrintRatios(argc, argv,
                             {{"particle system over two fires / plain drop loop, per physics step", "LayerPour",
                               "RawLoopPour"}});
}
