// The settings store opened on whatever file lies in the data folder: it reads, writes and closes.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/io/SqliteSettingsStore.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    const std::filesystem::path folder = Fuzz::ScratchFolder() / "data";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    Fuzz::WriteFile(folder / Engine::SqliteSettingsStore::fileName, data, size);
    {
        Engine::SqliteSettingsStore store(folder);
        (void)store.GetString("LocalGameData");
        (void)store.GetInt("_sfxVolume");
        (void)store.GetFloat("volume");
        store.SetString("LocalGameData", "{}");
        store.SetInt("count", 1);
        store.DeleteKey("volume");
    }
    // Whatever the first open left behind opens again.
    Engine::SqliteSettingsStore again(folder);
    (void)again.GetString("LocalGameData");
    return 0;
}
