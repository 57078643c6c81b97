// Cost of a stored-settings write of a save-sized document against a bare SQLite upsert.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "RatioReporter.h"
#include "engine/io/SqliteSettingsStore.h"

namespace {

std::string Document(int64_t n) {
    std::string doc = "{\"coins\":" + std::to_string(n) + ",\"unlockedPlanes\":[";
    while (doc.size() < 1500) doc += "\"Plane " + std::to_string(doc.size()) + "\",";
    doc.back() = ']';
    return doc + "}";
}

std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aerodrome-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void StoreSetString(benchmark::State& state) {
    auto folder = MakeFolder();
    {
        Engine::SqliteSettingsStore store(folder);
        std::string doc = Document(0);
        int64_t n = 0;
        for (auto _ : state) {
            doc.replace(9, 1, std::to_string(n++ % 10));
            store.SetString("LocalGameData", doc);
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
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
    std::string doc = Document(0);
    int64_t n = 0;
    for (auto _ : state) {
        doc.replace(9, 1, std::to_string(n++ % 10));
        sqlite3_bind_text(upsert, 1, "LocalGameData", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, doc.data(), static_cast<int>(doc.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(upsert);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}

BENCHMARK(StoreSetString);
BENCHMARK(RawUpsert);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("SqliteSettingsStore::SetString / raw upsert", "StoreSetString", "RawUpsert");
    benchmark::Shutdown();
    return 0;
}
