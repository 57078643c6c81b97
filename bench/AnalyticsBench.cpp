// Cost of one analytics event through the facade (normalising, readiness check, the stand-in's record and its
// sdk.log line) against appending the same sdk.log line directly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "RatioReporter.h"
#include "RawSettingsTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Folders.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/FirebaseManager.h"
#include "sdk/SdkLog.h"

namespace {

// A runtime writing its sdk.log into a fresh folder, Firebase ready.
struct ReadyRun {
    std::filesystem::path folder = MakeBenchFolder();
    std::unique_ptr<Engine::Runtime> rt;

    ReadyRun() {
        Engine::Log::SetStderrEnabled(false);
        auto folders = std::make_unique<Engine::Folders>();
        folders->SetDataFolder(folder);
        Engine::RuntimeOptions o;
        o.loadProject = false;
        o.folders = std::move(folders);
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        rt->CreateScene("start");
        rt->CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
        rt->StepUntil([] { return FirebaseManager::IsInitialised(); }, 10);
        rt->StepFrames(2);
        // Large enough that the file never rolls over inside a run.
        rt->System<Sdk::SdkLog>().SetSizeLimit(uintmax_t{1} << 40);
    }
    ~ReadyRun() {
        rt.reset();
        std::filesystem::remove_all(folder);
        Engine::Log::SetStderrEnabled(true);
    }
};

void FacadeEvent(benchmark::State& state) {
    ReadyRun run;
    for (auto _ : state)
        FirebaseAnalyticsManager::LogEvent(ZumbrelEventCategory::MESSAGE_PROMPTS(), "Rating 4 Stars Submit");
}

void DirectLogLine(benchmark::State& state) {
    ReadyRun run;
    Sdk::SdkLog& log = run.rt->System<Sdk::SdkLog>();
    for (auto _ : state)
        log.Append("firebase", "Analytics.LogEvent",
                   {{"name", "message_prompts"}, {"parameter", "type"}, {"string", "rating_4_stars_submit"}},
                   log.Now());
}

// Every record is also kept in memory: a fixed count keeps the run's memory bounded.
BENCHMARK(FacadeEvent)->Iterations(20000);
BENCHMARK(DirectLogLine)->Iterations(20000);

}  // namespace

int main(int argc, char** argv) {
    return RunAndPrintRatios(argc, argv,
                             {{"analytics event through the facade / its sdk.log line appended directly", "FacadeEvent",
                               "DirectLogLine"}});
}
