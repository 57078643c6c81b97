// CPU time of one world frame, headless on the authored content at night, with fireworks launched at the final
// mission's rate (one every 0.15 to 0.35 s from six launch points, each removed after 5 s) and ten aircraft over
// the island casting their shadow decals, against the same world with the ten aircraft and neither.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "EnteredGame.h"
#include "RatioReporter.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/ShadowDecal.h"
#include "game/foundation/TimeCycle.h"

namespace {

constexpr int Aircraft = 10;
const char* const Fireworks[] = {"Firecracker1", "Firecracker2", "Firecracker3", "Rocket1",
                                 "Rocket2",      "Rocket3",      "Rocket4",      "Rocket5"};

// The game entered from the main menu at nine in the evening, the pilot on the apron.
struct World : BenchSupport::EnteredGame {
    bool effects;
    bool ready = false;
    std::vector<Engine::Template*> templates;
    std::vector<Engine::Vector3> launchPoints;
    Engine::GameObject* show = nullptr;
    std::mt19937 random{20};
    double nextLaunch = 0;
    int launched = 0;

    explicit World(bool withEffects) : effects(withEffects) {
        if (!failure.empty()) return;
        failure = "the time cycle";
        auto* cycle = Foundation::TimeCycle::Instance();
        if (cycle == nullptr) return;
        cycle->SetTime(21);
        failure = "the firework templates";
        for (const char* name : Fireworks) {
            auto* tpl = rt->assets().Load<Engine::Template>(std::string("templates/") + name + ".json");
            if (tpl == nullptr || tpl->root() == nullptr) return;
            templates.push_back(tpl);
        }
        // Over the airport and the apron, as far apart as the final mission's launch points.
        for (int i = 0; i < 6; ++i) launchPoints.push_back({-60.0f + 24.0f * static_cast<float>(i), 2.2f, 120.0f});
        show = rt->CreateGameObject("Fireworks");
        AddAircraft(effects);
        nextLaunch = rt->clock().time();
        ready = true;
        failure.clear();
    }

    // Ten aircraft in a row over the island at different heights, each with its shadow object; the decal
    // component only where the frame measures it.
    void AddAircraft(bool decals) {
        for (int i = 0; i < Aircraft; ++i) {
            Engine::GameObject* plane = rt->CreateGameObject("Aircraft " + std::to_string(i));
            plane->transform()->SetPosition({-200.0f + 40.0f * static_cast<float>(i), 10.0f + 8.0f * static_cast<float>(i), -50});
            plane->AddComponent<Engine::MeshFilter>()->primitive = Engine::PrimitiveType::Box;
            plane->AddComponent<Engine::MeshRenderer>();
            Engine::GameObject* shadow = rt->CreateGameObject("Shadow");
            shadow->transform()->SetParent(plane->transform(), false);
            shadow->AddComponent<Engine::MeshFilter>()->primitive = Engine::PrimitiveType::Plane;
            shadow->AddComponent<Engine::MeshRenderer>();
            if (!decals) continue;
            auto* decal = plane->AddComponent<Foundation::ShadowDecal>();
            decal->shadowTransform = shadow->transform();
            decal->airplaneTransform = plane->transform();
            decal->OmbreOrigin = plane->transform();
        }
    }

    // The final mission's routine, run from the frame loop: a random firework at a random launch point after a
    // random wait, removed 5 s later.
    void Launch() {
        if (!effects) return;
        std::uniform_real_distribution<double> wait(0.15, 0.35);
        std::uniform_int_distribution<size_t> pick(0, templates.size() - 1), where(0, launchPoints.size() - 1);
        while (rt->clock().time() >= nextLaunch) {
            Engine::GameObject* copy = rt->Instantiate(templates[pick(random)]->root(), launchPoints[where(random)],
                                                       Engine::Quaternion::Identity(), show->transform());
            rt->Destroy(copy, 5);
            ++launched;
            nextLaunch += wait(random);
        }
    }
    void Frame() {
        Launch();
        rt->Step(1.0 / 60);
    }
};

void Frames(benchmark::State& state, bool effects) {
    World world(effects);
    if (!world.ready) {
        state.SkipWithError(("no " + world.failure).c_str());
        return;
    }
    // Into the show's steady state: every firework alive was launched within the last 5 s.
    for (int i = 0; i < 6 * 60; ++i) world.Frame();
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations());
    state.counters["fireworks alive"] = static_cast<double>(world.show->transform()->childCount());
    state.counters["launched"] = world.launched;
}

void FireworksAndShadowDecals(benchmark::State& state) { Frames(state, true); }
void QuietNight(benchmark::State& state) { Frames(state, false); }

BENCHMARK(FireworksAndShadowDecals)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuietNight)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunAndPrintRatios(argc, argv,
                             {{"world frame, fireworks and ten shadow decals / the same night without", "FireworksAndShadowDecals", "QuietNight"}});
}
