// One floating-origin shift of a world of 10,000 objects (2,000 of them static colliders) and 50 bodies in
// flight: the engine's ShiftRoots alone, and followed by a physics step, against moving every object and body
// directly to the same place before the same step, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int Objects = 10000;
constexpr int Colliders = 2000;
constexpr int Bodies = 50;

// Each benchmark function builds its own World as a local before its timed loop, so construction
// is not measured and no run inherits objects moved by another. The raw pointers here refer to
// objects created through `rt` and are of no use once it is reset.
struct World {
    std::unique_ptr<Engine::Runtime> rt;
    Engine::GameObject* environment = nullptr;
    Engine::GameObject* planes = nullptr;
    std::vector<Engine::Transform*> children;  // every object directly below the two roots
    std::vector<Engine::Rigidbody*> bodies;

    World() {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        rt->CreateScene("world");
        environment = rt->CreateGameObject("S_Environment");
        planes = rt->CreateGameObject("Planes");
        for (int i = 0; i < Objects; ++i) {
            Engine::GameObject* prop = rt->CreateGameObject("Prop");
            prop->transform()->SetParent(environment->transform(), false);
            // A grid of 100 columns and 100 rows, 40 units apart: object 250 has column 50 and row
            // 2, which puts it at x = 0 and z = -1920.
            prop->transform()->SetLocalPosition({static_cast<float>(i % 100) * 40 - 2000, 1, static_cast<float>(i / 100) * 40 - 2000});
            // One object in five gets a collider (10000 / 2000), so the printed collider count
            // holds only while Objects is a multiple of Colliders.
            if (i % (Objects / Colliders) == 0) prop->AddComponent<Engine::BoxCollider>()->size = {4, 2, 4};
            children.push_back(prop->transform());
        }
        for (int i = 0; i < Bodies; ++i) {
            Engine::GameObject* plane = rt->CreateGameObject("Plane");
            plane->transform()->SetParent(planes->transform(), false);
            // Spheres of radius 3 start 30 units apart at height 120, clear of each other and of
            // the props. With gravity off and one shared velocity they keep flying side by side.
            plane->transform()->SetLocalPosition({static_cast<float>(i) * 30 - 750, 120, 0});
            plane->AddComponent<Engine::SphereCollider>()->radius = 3;
            auto* body = plane->AddComponent<Engine::Rigidbody>();
            body->useGravity = false;
            body->SetVelocity({0, 0, 60});
            bodies.push_back(body);
            children.push_back(plane->transform());
        }
        // Runs a few frames here so that start-up work for the new objects falls outside the timed
        // loops.
        rt->StepFrames(3);
    }
    ~World() {
        // The runtime goes first, while logging to stderr is still off, so that teardown stays as
        // quiet as the build.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
};

// Back and forth, so the world stays where it was built.
float Sign(int64_t iteration) { return iteration % 2 == 0 ? 1.0f : -1.0f; }

// Only the two roots are named, whatever the number of objects below them. The shift alternates
// between z -1000 and z +1000.
void ShiftRoots(benchmark::State& state) {
    World world;
    int64_t n = 0;
    for (auto _ : state) world.rt->ShiftRoots({world.environment, world.planes}, {0, 0, -1000 * Sign(n++)});
}

void ShiftRootsThenStep(benchmark::State& state) {
    World world;
    int64_t n = 0;
    for (auto _ : state) {
        world.rt->ShiftRoots({world.environment, world.planes}, {0, 0, -1000 * Sign(n++)});
        world.rt->Step(0.02);
    }
}

// `children` also holds the planes, so an object in flight gets both a transform write and a body
// write. The roots themselves stay put, and the offsets match those of ShiftRootsThenStep.
void DirectMovesThenStep(benchmark::State& state) {
    World world;
    int64_t n = 0;
    for (auto _ : state) {
        const Engine::Vector3 delta{0, 0, -1000 * Sign(n++)};
        for (Engine::Transform* t : world.children) t->SetPosition(t->position() + delta);
        for (Engine::Rigidbody* body : world.bodies) body->SetPosition(body->position() + delta);
        world.rt->Step(0.02);
    }
}

BENCHMARK(ShiftRoots)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShiftRootsThenStep)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectMovesThenStep)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace

// The names in each pair must match the functions registered with BENCHMARK above.
int main(int argc, char** argv) {
    return RunAndPrintRatios(
        argc, argv, {{"shift and step / direct moves and step", "ShiftRootsThenStep", "DirectMovesThenStep"},
                     {"shift alone / direct moves and step", "ShiftRoots", "DirectMovesThenStep"}},
        [] { std::printf("world: %d objects (%d static colliders) and %d bodies in flight\n", Objects, Colliders, Bodies); });
}
