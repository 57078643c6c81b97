#pragma once
// A bare SQLite settings table with the store's schema and pragmas: the baseline stored writes are measured against.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/SqliteSettingsStore.h"

// A fresh temporary folder for one benchmark.
inline std::filesystem::path MakeBenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aerodrome-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

class RawSettingsTable {
public:
    explicit RawSettingsTable(const std::filesystem::path& folder) {
        sqlite3_open((folder / "settings.sqlite").c_str(), &db);
        using Store = Engine::SqliteSettingsStore;
        std::string setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                            "PRAGMA wal_autocheckpoint=" + std::to_string(Store::walCheckpointPages) + ";"
                            "PRAGMA journal_size_limit=" + std::to_string(Store::walSizeLimitBytes) + ";"
                            "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value, kind TEXT);";
        sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO settings(key, value, kind) VALUES(?1, ?2, 'string') "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value, kind = excluded.kind",
                           -1, &upsert, nullptr);
    }
    ~RawSettingsTable() {
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
    RawSettingsTable(const RawSettingsTable&) = delete;
    RawSettingsTable& operator=(const RawSettingsTable&) = delete;

    // One upsert of `value` under `key`; false with the error in `error` when SQLite refuses it.
    bool Upsert(const char* key, const std::string& value, std::string& error) {
        sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        bool ok = sqlite3_step(upsert) == SQLITE_DONE;
        if (!ok) error = sqlite3_errmsg(db);
        sqlite3_reset(upsert);
        return ok;
    }

private:
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
};
