// Cost of writing the whole save document on a change, against a bare SQLite upsert of the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "RatioReporter.h"
#include "RawSettingsTable.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/SqliteSettingsStore.h"
#include "game/foundation/SaveData.h"

namespace {

std::string documentText;

void SaveDocument(benchmark::State& state) {
    auto folder = MakeBenchFolder();
    {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        o.settings = std::make_unique<Engine::SqliteSettingsStore>(folder);
        Engine::Runtime rt(std::move(o));
        auto save = Foundation::SaveData::instance();
        for (int i = 0; i < 40; ++i) save->starsCollected().push_back(i);
        int volume = 0;
        for (auto _ : state) save->SetSfxVolume(volume++ % 101);  // a slider drag: one full write per step
        documentText = save->ToText();
    }
    std::filesystem::remove_all(folder);
}

void RawUpsert(benchmark::State& state) {
    auto folder = MakeBenchFolder();
    {
        RawSettingsTable table(folder);
        std::string error;
        for (auto _ : state)
            if (!table.Upsert("LocalGameData", documentText, error)) state.SkipWithError(error.c_str());
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(SaveDocument);
BENCHMARK(RawUpsert);

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("SaveData::Save / raw upsert of the same bytes", "SaveDocument", "RawUpsert");
    benchmark::Shutdown();
    return 0;
}
