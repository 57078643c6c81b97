// Cost of one frame of the loop with many idle behaviours (nothing overridden but creation).
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"

namespace {

class Idle : public Engine::Component {
public:
    void Awake() override {}
};

void FrameWithIdleBehaviours(benchmark::State& state) {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    Engine::Runtime rt(std::move(o));
    rt.CreateScene("bench");
    for (int64_t i = 0; i < state.range(0); ++i) rt.CreateGameObject("idle")->AddComponent<Idle>();
    rt.Step();
    for (auto _ : state) rt.Step();
    state.counters["behaviours"] = static_cast<double>(state.range(0));
}

BENCHMARK(FrameWithIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

AERO_TYPE(Idle, "Bench.Idle", Engine::Component) {}

BENCHMARK_MAIN();
