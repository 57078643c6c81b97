// Per-frame cost of the walking pilot over rolling terrain: the mover (walk along the facing, turning, gravity
// and fall speed added whole, the controller's swept move and ground snap) against the same controller moved
// by a bare component with the same displacement each frame, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "game/foundation/GlobalVariables.h"
#include "game/player/CharacterMovement.h"

namespace {

constexpr int Samples = 129;
constexpr float Size = 1000;

// Moves its controller as the walk does, without the mover's logic: forward, gravity and fall speed.
class BareWalker : public Engine::Component {
public:
    Engine::Ref<Engine::CharacterController> controller;
    float speed = 2;
    void Update() override {
        Engine::CharacterController* cc = controller.Get();
        const float dt = Engine::Time::deltaTime();
        const float fall = std::fmin(0.0f, std::fmax(-300.0f, cc->velocity().y));
        transform()->Rotate({0, 20 * dt, 0});
        cc->Move(transform()->forward() * (speed * 2.5f * dt) + Engine::Vector3{0, fall, 0} + Engine::Physics::gravity());
    }
};

struct World {
    std::unique_ptr<Engine::Runtime> rt;
    Engine::GameObject* pilot = nullptr;

    explicit World(bool mover) {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        rt->CreateScene("terrain");
        rt->CreateGameObject("Globals")->AddComponent<Game::Core::GlobalVariables>();
        Engine::GameObject* ground = rt->CreateGameObject("Terrain");
        ground->transform()->SetPosition({-Size / 2, 0, -Size / 2});
        auto* terrain = ground->AddComponent<Engine::TerrainCollider>();
        std::vector<float> heights(static_cast<size_t>(Samples * Samples));
        for (int z = 0; z < Samples; ++z)
            for (int x = 0; x < Samples; ++x)
                heights[static_cast<size_t>(z * Samples + x)] = 0.5f + 0.25f * std::sin(x * 0.21f) * std::cos(z * 0.17f);
        terrain->size = {Size, 30, Size};
        terrain->SetHeights(Samples, std::move(heights));
        pilot = rt->CreateGameObject("Pilot");
        pilot->SetActive(false);
        pilot->transform()->SetPosition({0, 40, 0});
        auto* cc = pilot->AddComponent<Engine::CharacterController>();
        cc->center = {0, 0.9f, 0};
        cc->radius = 0.35f;
        cc->height = 1.8f;
        if (mover) {
            auto* movement = pilot->AddComponent<Game::Core::CharacterMovement>();
            movement->speed = 2;
            // Forward with a little turn: it walks a wide circle over the hills.
            movement->SetDirection({0.07f, 0, 1});
        } else {
            pilot->AddComponent<BareWalker>()->controller = cc;
        }
        pilot->SetActive(true);
        rt->StepFrames(120);  // landed and walking
    }
    ~World() {
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
};

void Frames(benchmark::State& state, bool mover) {
    World world(mover);
    for (auto _ : state) world.rt->Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations());
}

void PilotWalk(benchmark::State& state) { Frames(state, true); }
void BareControllerWalk(benchmark::State& state) { Frames(state, false); }

BENCHMARK(PilotWalk)->Repetitions(5);
BENCHMARK(BareControllerWalk)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    return RunAndPrintRatios(argc, argv,
                             {{"walking pilot frame / bare controller move frame", "PilotWalk", "BareControllerWalk"}});
}
