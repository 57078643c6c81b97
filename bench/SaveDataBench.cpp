// Cost of writing the whole save document on a change, against a bare SQLite commit of the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "RawSettingsTable.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/SqliteSettingsStore.h"
#include "game/foundation/SaveData.h"

namespace {

// A slider drag over two-digit volumes: every step changes the document's bytes, never its size, so the
// raw baseline can commit exactly what Save commits (SQLite turns an unchanged value into a write of nothing).
constexpr int firstVolume = 10;
constexpr int volumeCount = 90;

// A player's document: every world star collected.
std::shared_ptr<Foundation::SaveData> PlayerDocument() {
    auto save = Foundation::SaveData::instance();
    for (int i = 0; i < 40; ++i) save->starsCollected().push_back(i);
    return save;
}

// The texts Save commits along the drag, made before any benchmark runs so they can run in any order.
std::vector<std::string> DocumentTexts() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    Engine::Runtime rt(std::move(o));
    auto save = PlayerDocument();
    std::vector<std::string> texts;
    for (int i = 0; i < volumeCount; ++i) {
        save->SetSfxVolume(firstVolume + i);
        texts.push_back(save->ToText());
    }
    return texts;
}

const std::vector<std::string> documentTexts = DocumentTexts();

void SaveDocument(benchmark::State& state) {
    auto folder = MakeBenchFolder();
    {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        o.settings = std::make_unique<Engine::SqliteSettingsStore>(folder);
        Engine::Runtime rt(std::move(o));
        auto save = PlayerDocument();
        int step = 0;
        // Measured up to the commit: SetSfxVolume writes the document and returns once SQLite has committed it.
        for (auto _ : state) save->SetSfxVolume(firstVolume + step++ % volumeCount);
    }
    std::filesystem::remove_all(folder);
}

void RawCommit(benchmark::State& state) {
    auto folder = MakeBenchFolder();
    {
        RawSettingsTable table(folder);
        std::string error;
        size_t step = 0;
        for (auto _ : state)
            if (!table.Upsert("LocalGameData", documentTexts[step++ % documentTexts.size()], error))
                state.SkipWithError(error.c_str());
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(SaveDocument);
BENCHMARK(RawCommit);

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetStderrEnabled(false);
    return RunAndPrintRatios(
        argc, argv, {{"SaveData::Save up to its commit / raw commit of the same bytes", "SaveDocument", "RawCommit"}}, [] {
            std::printf("document: %zu bytes, each commit a different text of that size\n", documentTexts.front().size());
        });
}
