// Cost of a stored-settings write of a save-sized document against a bare SQLite upsert.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "RatioReporter.h"
#include "RawSettingsTable.h"
#include "engine/io/SqliteSettingsStore.h"

namespace {

// Times repeated writes of one JSON text of about 1,500 bytes under a single key, through the
// settings store and through a bare SQLite upsert. Document pads the text with plane names and
// turns the last comma into the closing bracket. Both loops then overwrite the coin digit in
// place, so successive writes differ while the length stays fixed.
std::string Document(int64_t n) {
    std::string doc = "{\"coins\":" + std::to_string(n) + ",\"unlockedPlanes\":[";
    while (doc.size() < 1500) doc += "\"Plane " + std::to_string(doc.size()) + "\",";
    doc.back() = ']';
    return doc + "}";
}

void StoreSetString(benchmark::State& state) {
    auto folder = MakeBenchFolder();
    {
        Engine::SqliteSettingsStore store(folder);
        std::string doc = Document(0);
        int64_t n = 0;
        for (auto _ : state) {
            // The prefix before the coin count is nine characters, so index 9 is its single digit;
            // the modulo keeps it to one character.
            doc.replace(9, 1, std::to_string(n++ % 10));
            store.SetString("LocalGameData", doc);
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
    }
    std::filesystem::remove_all(folder);
}

void RawUpsert(benchmark::State& state) {
    auto folder = MakeBenchFolder();
    {
        // The inner scope closes the database before its folder is deleted.
        RawSettingsTable table(folder);
        std::string doc = Document(0);
        std::string error;
        int64_t n = 0;
        for (auto _ : state) {
            doc.replace(9, 1, std::to_string(n++ % 10));
            if (!table.Upsert("LocalGameData", doc, error)) state.SkipWithError(error.c_str());
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(StoreSetString);
BENCHMARK(RawUpsert);

}  // namespace

int main(int argc, char** argv) {
    // The last two names must equal the benchmark functions' names, or no ratio is printed.
    return RunAndPrintRatios(argc, argv,
                             {{"SqliteSettingsStore::SetString / raw upsert", "StoreSetString", "RawUpsert"}});
}
