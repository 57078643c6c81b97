#include "engine/io/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/Log.h"

namespace Engine {
namespace {

constexpr const char* kindString = "string";
constexpr const char* kindInt = "int";
constexpr const char* kindFloat = "float";

// Resets on scope exit so a statement never holds a read lock between calls.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::filesystem::path& folder) : filePath(folder / fileName) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (Open(filePath.string(), error)) return;

    Close();
    if (std::filesystem::exists(filePath, ec)) {
        Log::Warning("Stored settings at " + filePath.string() + " unreadable (" + error + "); starting empty");
        MoveAside();
        if (Open(filePath.string(), error)) return;
        Close();
    }
    Log::Error("Cannot open stored settings at " + filePath.string() + " (" + error + "); keeping them in memory");
    inMemoryOnly = true;
    if (!Open(":memory:", error)) {
        Close();
        Log::Error("Cannot open in-memory settings (" + error + ")");
    }
}

SqliteSettingsStore::~SqliteSettingsStore() { Close(); }

bool SqliteSettingsStore::Open(const std::string& target, std::string& error) {
    int rc = sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    // Fixed statements only; every value goes through a bound parameter.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value, kind TEXT);";
    char* message = nullptr;
    if (sqlite3_exec(db, setup, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }

    // A damaged page can pass the schema read; the check reads every page of this small file.
    bool healthy = false;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        healthy = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
        if (!healthy) error = text ? reinterpret_cast<const char*>(text) : "integrity check failed";
    } else {
        error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    if (!healthy) return false;

    struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&selectStatement, "SELECT value, kind FROM settings WHERE key = ?1"},
        {&upsertStatement,
         "INSERT INTO settings(key, value, kind) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value, kind = excluded.kind"},
        {&deleteStatement, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAllStatement, "DELETE FROM settings"},
    };
    for (auto& s : statements) {
        if (sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            return false;
        }
    }
    return true;
}

void SqliteSettingsStore::Close() {
    for (sqlite3_stmt** s : {&selectStatement, &upsertStatement, &deleteStatement, &deleteAllStatement}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

void SqliteSettingsStore::MoveAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path target = filePath;
        target += ".corrupt-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(filePath, target, ec);
        if (ec) {
            Log::Error("Cannot move " + filePath.string() + " aside: " + ec.message());
            fs::remove(filePath, ec);
        } else {
            Log::Warning("Moved unreadable settings to " + target.string());
        }
        // The journal files belong to the damaged database; never replay them into a new one.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = filePath;
            side += suffix;
            if (!fs::exists(side, ec)) continue;
            fs::path sideTarget = target;
            sideTarget += suffix;
            fs::rename(side, sideTarget, ec);
            if (ec) fs::remove(side, ec);
        }
        return;
    }
}

bool SqliteSettingsStore::Step(sqlite3_stmt* statement, const char* what) const {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    Log::Error(std::string("Stored settings: ") + what + " failed: " + sqlite3_errmsg(db));
    return false;
}

bool SqliteSettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex);
    if (!selectStatement) return false;
    StatementReset reset{selectStatement};
    BindText(selectStatement, 1, key);
    return sqlite3_step(selectStatement) == SQLITE_ROW;
}

std::optional<SettingValue> SqliteSettingsStore::Load(const std::string& key) const {
    std::lock_guard lock(mutex);
    if (!selectStatement) return std::nullopt;
    StatementReset reset{selectStatement};
    BindText(selectStatement, 1, key);
    int rc = sqlite3_step(selectStatement);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) Log::Error("Stored settings: read of " + key + " failed: " + sqlite3_errmsg(db));
        return std::nullopt;
    }
    const unsigned char* kindText = sqlite3_column_text(selectStatement, 1);
    std::string kind = kindText ? reinterpret_cast<const char*>(kindText) : "";
    if (kind == kindInt) return SettingValue(static_cast<int>(sqlite3_column_int64(selectStatement, 0)));
    if (kind == kindFloat) return SettingValue(static_cast<float>(sqlite3_column_double(selectStatement, 0)));
    if (kind == kindString) {
        const void* blob = sqlite3_column_blob(selectStatement, 0);
        int size = sqlite3_column_bytes(selectStatement, 0);
        return SettingValue(std::string(blob ? static_cast<const char*>(blob) : "", static_cast<size_t>(size)));
    }
    return std::nullopt;
}

void SqliteSettingsStore::Store(const std::string& key, const SettingValue& value) {
    std::lock_guard lock(mutex);
    if (!upsertStatement) return;
    StatementReset reset{upsertStatement};
    BindText(upsertStatement, 1, key);
    if (const auto* text = std::get_if<std::string>(&value.data)) {
        BindText(upsertStatement, 2, *text);
        sqlite3_bind_text(upsertStatement, 3, kindString, -1, SQLITE_STATIC);
    } else if (const auto* number = std::get_if<int>(&value.data)) {
        sqlite3_bind_int64(upsertStatement, 2, *number);
        sqlite3_bind_text(upsertStatement, 3, kindInt, -1, SQLITE_STATIC);
    } else {
        sqlite3_bind_double(upsertStatement, 2, static_cast<double>(std::get<float>(value.data)));
        sqlite3_bind_text(upsertStatement, 3, kindFloat, -1, SQLITE_STATIC);
    }
    Step(upsertStatement, ("write of " + key).c_str());
}

void SqliteSettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex);
    if (!deleteStatement) return;
    StatementReset reset{deleteStatement};
    BindText(deleteStatement, 1, key);
    Step(deleteStatement, ("delete of " + key).c_str());
}

void SqliteSettingsStore::DeleteAll() {
    std::lock_guard lock(mutex);
    if (!deleteAllStatement) return;
    StatementReset reset{deleteAllStatement};
    Step(deleteAllStatement, "delete all");
}

}  // namespace Engine
