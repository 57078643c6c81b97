// Start-up to the main menu, and Play to "Ready!", headless on the authored content: frames and milliseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/script/ScriptRunner.h"

namespace {

// Runs a play script on a fresh runtime over the real content; reports the frames the script took.
void RunScript(benchmark::State& state, const char* script) {
    int frames = 0;
    for (auto _ : state) {
        Engine::RuntimeOptions o;
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        Engine::Runtime rt(std::move(o));
        Engine::ScriptRunner runner(rt);
        std::string error;
        if (!runner.LoadText(script, "startup", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        rt.LoadScene(0);
        while (!runner.Finished()) {
            runner.Tick();
            if (runner.Finished()) break;
            rt.Step();
        }
        if (runner.Failed()) {
            state.SkipWithError(runner.Message().c_str());
            return;
        }
        frames = runner.framesRun();
    }
    state.counters["frames"] = frames;
}

void StartupToMainMenu(benchmark::State& state) {
    RunScript(state, "wait active \"Menu Canvas/Main Menu\" 900\n");
}

void StartupThroughPlayToReady(benchmark::State& state) {
    RunScript(state,
              "wait active \"Menu Canvas/Main Menu\" 900\n"
              "click \"Menu Canvas/Main Menu/Play\"\n"
              "wait log \"Loading label: Ready!\" 900\n");
}

BENCHMARK(StartupToMainMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(StartupThroughPlayToReady)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
