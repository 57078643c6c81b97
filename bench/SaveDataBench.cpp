// Cost of writing the whole save document on a change, against a bare SQLite upsert of the same bytes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/SqliteSettingsStore.h"
#include "game/foundation/SaveData.h"

namespace {

std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aerodrome-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

std::string documentText;

void SaveDocument(benchmark::State& state) {
    auto folder = MakeFolder();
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
    auto folder = MakeFolder();
    sqlite3* db = nullptr;
    sqlite3_open((folder / "settings.sqlite").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value, kind TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings(key, value, kind) VALUES(?1, ?2, 'string') "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value, kind = excluded.kind",
                       -1, &upsert, nullptr);
    std::string doc = documentText;
    for (auto _ : state) {
        sqlite3_bind_text(upsert, 1, "LocalGameData", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, doc.data(), static_cast<int>(doc.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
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
