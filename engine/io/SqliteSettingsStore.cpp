/*
 * Keeps settings in a one-table SQLite file, with an overlay of held changes in memory for when
 * the file cannot be written. The constructor settles on a writable connection, a read-only one or
 * none. Store and DeleteKey go through Change, which writes directly while nothing is held and
 * otherwise adds to the overlay and has WriteHeld flush it in one transaction. Reads consult the
 * overlay first, then the table. One mutex guards the connection, its prepared statements and the
 * overlay; the private helpers do not lock, so their callers must hold it once the store is
 * constructed.
 */
#include "engine/io/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// These words are stored in the kind column and compared again in Read, so changing one makes rows
// already on disk read as nothing.
constexpr const char* kindString = "string";
constexpr const char* kindInt = "int";
constexpr const char* kindFloat = "float";

// Resets on scope exit so a statement never holds a read lock between calls.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        // Resetting keeps the bindings, so they are cleared as well; otherwise the statement would
        // go on pointing at text the caller may have freed.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// Bound without a copy: every statement is stepped and reset while the caller's text is still alive.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // The length is passed explicitly, so text with a zero byte inside is bound whole.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool IsCorruption(int code) {
    // Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff is 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A URI that reads the file as it lies, for a folder where not even the shared-memory file can be made.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    // Escapes the characters that have a meaning of their own in a URI. A folder named "a#1"
    // becomes "a%231"; left alone, the # would end the path there.
    for (char c : path) {
        if (c == '%') uri += "%25";
        else if (c == '?') uri += "%3f";
        else if (c == '#') uri += "%23";
        else uri += c;
    }
    return uri + "?immutable=1";
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The text is copied into error before it is freed. SQLite may leave message null, in which
    // case the connection's own error text is used.
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

}  // namespace

// Works on a half-opened connection and can be repeated, since finalizing a null statement does
// nothing. Statements go first: sqlite3_close_v2 would keep the database open behind the scenes
// until the last of them was finalized.
void SqliteSettingsStore::Connection::Close() {
    for (sqlite3_stmt** s : {&select, &upsert, &remove, &removeAll}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    readOnly = false;
}

SqliteSettingsStore::SqliteSettingsStore(const std::filesystem::path& folder) : filePath(folder / fileName) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Asked before Connect, which creates the file. If the open is refused and there was no file,
    // there is nothing to read, and fileUnread stays false so that later writes may still create
    // one.
    bool existed = std::filesystem::exists(filePath, ec);
    std::string error;
    OpenResult result = Connect(connection, filePath.string(), true, error);
    if (result == OpenResult::Ok) {
        if (connection.readOnly)
            Log::Warning("Stored settings at " + filePath.string() + " are read-only; changes are kept in memory until they can be written");
        return;
    }
    connection.Close();

    if (result == OpenResult::Corrupt) {
        Log::Warning("Stored settings at " + filePath.string() + " unreadable (" + error + "); starting empty");
        if (MoveAside()) {
            // The path is free now, so this creates a new, empty database.
            if (Connect(connection, filePath.string(), true, error) == OpenResult::Ok) return;
            connection.Close();
        } else {
            // The damaged file still lies at filePath. Nothing clears this flag again, so
            // ReopenWritable refuses for as long as this store lives.
            fileUnread = true;
        }
    } else if (existed) {
        // Cannot write is not corrupt: the player's file stays where it is and is read.
        Log::Warning("Stored settings at " + filePath.string() + " cannot be opened for writing (" + error +
                     "); reading them and keeping changes in memory until they can be written");
        if (ConnectReadOnly(error)) return;
        fileUnread = true;
    }
    Log::Error("Cannot open stored settings at " + filePath.string() + " (" + error + "); keeping them in memory");
}

SqliteSettingsStore::~SqliteSettingsStore() {
    {
        std::lock_guard lock(mutex);
        // A pending DeleteAll counts by itself, because it leaves the map empty.
        if (!held.empty() || heldDeleteAll) {
            if (!WriteHeld())
                Log::Error("Stored settings: " + std::to_string(held.size()) + " changes could not be written to " +
                           filePath.string() + " and are lost");
        }
    }
    connection.Close();
}

// Opens target, checks its pages and prepares the four statements. On any result but Ok, c may
// still own a handle and some statements, so the caller has to Close it.
SqliteSettingsStore::OpenResult SqliteSettingsStore::Connect(Connection& c, const std::string& target, bool writable,
                                                             std::string& error) {
    // NOMUTEX turns off SQLite's own locking of the connection, which leaves the store's mutex to
    // keep threads apart. URI names are enabled for reading, where ImmutableUri may supply the
    // target.
    int flags = SQLITE_OPEN_NOMUTEX | (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    int rc = sqlite3_open_v2(target.c_str(), &c.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle carrying the error text; without one, the
        // text comes from the result code.
        error = c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc);
        return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Refused;
    }
    // Set before the setup statements so that they too wait briefly for another connection's lock.
    sqlite3_busy_timeout(c.db, busyTimeoutMs);
    auto failure = [&] { return IsCorruption(sqlite3_extended_errcode(c.db)) ? OpenResult::Corrupt : OpenResult::Refused; };
    // Fixed statements only; every value goes through a bound parameter.
    if (writable) {
        // CREATE TABLE IF NOT EXISTS accepts an existing settings table whatever its columns are;
        // a wrong shape shows up when the statements are prepared below.
        std::string setup = "PRAGMA journal_mode=WAL;"
                            "PRAGMA synchronous=NORMAL;"
                            "PRAGMA wal_autocheckpoint=" + std::to_string(walCheckpointPages) + ";"
                            "PRAGMA journal_size_limit=" + std::to_string(walSizeLimitBytes) + ";"
                            "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value, kind TEXT);";
        if (!Exec(c.db, setup.c_str(), error)) return failure();
    }

    // A damaged page can pass the schema read; the check reads every page of this small file.
    sqlite3_stmt* check = nullptr;
    bool checked = sqlite3_prepare_v2(c.db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                   sqlite3_step(check) == SQLITE_ROW;
    std::string verdict;
    if (checked) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        // Copied here because the column text is gone once the statement is finalized. One row is
        // enough: a sound file gives the single row "ok", a damaged one describes its first
        // problem there.
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        error = sqlite3_errmsg(c.db);
    }
    sqlite3_finalize(check);
    if (!checked) return failure();
    if (verdict != "ok") {
        error = verdict.empty() ? "integrity check failed" : verdict;
        return OpenResult::Corrupt;
    }

    // Read depends on the column order of the select: value is 0 and kind is 1.
    struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&c.select, "SELECT value, kind FROM settings WHERE key = ?1"},
        {&c.upsert,
         "INSERT INTO settings(key, value, kind) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value, kind = excluded.kind"},
        {&c.remove, "DELETE FROM settings WHERE key = ?1"},
        {&c.removeAll, "DELETE FROM settings"},
    };
    for (auto& s : statements) {
        if (sqlite3_prepare_v3(c.db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(c.db);
            // A plain error here is a table of another shape: a file that is no settings database.
            int code = sqlite3_errcode(c.db);
            return code == SQLITE_ERROR || IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Refused;
        }
    }
    // A write-protected file opens for reading only, without an error.
    c.readOnly = sqlite3_db_readonly(c.db, "main") == 1;
    return OpenResult::Ok;
}

// Tries a normal read-only open, then an immutable one. Here Corrupt and Refused are treated
// alike: the file is not moved, and false makes the constructor set fileUnread.
bool SqliteSettingsStore::ConnectReadOnly(std::string& error) {
    if (Connect(connection, filePath.string(), false, error) == OpenResult::Ok) {
        connection.readOnly = true;
        return true;
    }
    connection.Close();
    // Reading a WAL file needs its shared-memory file; where none can be made, read the file as it lies,
    // but only when no -wal holds commits the file itself lacks (reading past them would load old progress).
    std::filesystem::path wal = filePath;
    wal += "-wal";
    std::error_code ec;
    // If the size cannot be read, file_size returns the largest value, so the -wal file counts as
    // holding commits and the immutable open is skipped.
    if (std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0) return false;
    // Kept apart from error, so the caller logs why the ordinary open failed rather than the
    // fallback.
    std::string ignored;
    if (Connect(connection, ImmutableUri(filePath.string()), false, ignored) == OpenResult::Ok) {
        connection.readOnly = true;
        return true;
    }
    connection.Close();
    return false;
}

// Returns true at once when the connection is already writable. Otherwise it builds a second
// connection on the side, so a failed attempt leaves the read-only one in place to serve reads.
bool SqliteSettingsStore::ReopenWritable() {
    if (fileUnread) return false;
    if (connection.db && !connection.readOnly) return true;
    Connection fresh;
    std::string error;
    if (Connect(fresh, filePath.string(), true, error) != OpenResult::Ok || fresh.readOnly) {
        fresh.Close();
        return false;
    }
    // Reads went through the old connection until now; the new one sees the same file.
    connection.Close();
    // Copies the raw handles, which hands them over: Connection has no destructor, so nothing is
    // closed when fresh goes out of scope.
    connection = fresh;
    return true;
}

// Renames the file to the first free name: with .corrupt-1 taken, it becomes .corrupt-2. The
// connection has to be closed before this is called.
bool SqliteSettingsStore::MoveAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path target = filePath;
        target += ".corrupt-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(filePath, target, ec);
        if (ec) {
            // Never delete it: a file we cannot move may still be the player's only copy.
            Log::Error("Cannot move " + filePath.string() + " aside: " + ec.message());
            return false;
        }
        Log::Warning("Moved unreadable settings to " + target.string());
        // The journal files belong to the damaged database; never replay them into a new one.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = filePath;
            side += suffix;
            if (!fs::exists(side, ec)) continue;
            // The suffix follows the new name, as in settings.sqlite.corrupt-1-wal, so the journal
            // still matches its database.
            fs::path sideTarget = target;
            sideTarget += suffix;
            fs::rename(side, sideTarget, ec);
        }
        return true;
    }
}

// Logs the first failure of a run and stays quiet until WriteHeld succeeds and clears failing;
// otherwise each write to a full disk would add a line.
void SqliteSettingsStore::NoteFailure(const std::string& error) {
    if (failing) return;
    failing = true;
    Log::Error("Stored settings cannot be written right now (" + error +
               "); keeping the changes in memory and trying again on the next write");
}

// Needs a writable connection with its statements prepared. Called from Change it is a transaction
// of its own; called from WriteHeld it joins the open one. Deleting a key that has no row also
// ends in SQLITE_DONE and counts as success.
bool SqliteSettingsStore::WriteOne(const std::string& key, const SettingValue* value) {
    sqlite3_stmt* statement = value ? connection.upsert : connection.remove;
    StatementReset reset{statement};
    BindText(statement, 1, key);
    if (value) {
        if (const auto* text = std::get_if<std::string>(&value->data)) {
            BindText(statement, 2, *text);
            sqlite3_bind_text(statement, 3, kindString, -1, SQLITE_STATIC);
        } else if (const auto* number = std::get_if<int>(&value->data)) {
            sqlite3_bind_int64(statement, 2, *number);
            sqlite3_bind_text(statement, 3, kindInt, -1, SQLITE_STATIC);
        } else {
            // Widening a float to double is exact, so the cast back in Read restores the same
            // finite value.
            sqlite3_bind_double(statement, 2, static_cast<double>(std::get<float>(value->data)));
            sqlite3_bind_text(statement, 3, kindFloat, -1, SQLITE_STATIC);
        }
    }
    return sqlite3_step(statement) == SQLITE_DONE;
}

// Writes all held changes or none: the overlay is emptied after COMMIT succeeds, so a failure at
// any step leaves everything held for the next try.
bool SqliteSettingsStore::WriteHeld() {
    if (!ReopenWritable()) {
        NoteFailure(fileUnread ? "the file could not be read, so it is not overwritten" : "the file cannot be opened for writing");
        return false;
    }
    sqlite3* db = connection.db;
    std::string error;
    // IMMEDIATE takes the write lock up front, so a busy file fails here, before any row is
    // touched.
    bool ok = Exec(db, "BEGIN IMMEDIATE", error);
    // The wipe runs before the held keys because DeleteAll empties the overlay, so what it holds
    // now came later. DeleteAll followed by Store of "a" must leave "a" in the table.
    if (ok && heldDeleteAll) {
        StatementReset reset{connection.removeAll};
        ok = sqlite3_step(connection.removeAll) == SQLITE_DONE;
    }
    for (auto it = held.begin(); ok && it != held.end(); ++it) ok = WriteOne(it->first, it->second ? &*it->second : nullptr);
    if (ok) ok = Exec(db, "COMMIT", error);
    if (!ok) {
        if (error.empty()) error = sqlite3_errmsg(db);
        // Read before ROLLBACK, which would replace the error code.
        int code = sqlite3_extended_errcode(db) & 0xff;
        // Autocommit is off only inside a transaction. After a failed BEGIN, or an error that made
        // SQLite roll back by itself, there is nothing to undo.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // A file that turned read-only needs a new connection once it is writable again.
        if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM) connection.readOnly = true;
        NoteFailure(error);
        return false;
    }
    held.clear();
    heldDeleteAll = false;
    if (failing) Log::Info("Stored settings written again to " + filePath.string());
    failing = false;
    return true;
}

void SqliteSettingsStore::Change(const std::string& key, const SettingValue* value) {
    std::lock_guard lock(mutex);
    // Stores a copy, since value points at the caller's object. A later change to the same key
    // replaces the earlier one.
    auto hold = [&] { held[key] = value ? std::optional<SettingValue>(*value) : std::nullopt; };
    // The usual path: nothing held, a writable file, one statement in its own transaction.
    if (held.empty() && !heldDeleteAll && connection.db && !connection.readOnly) {
        if (WriteOne(key, value)) return;
        int code = sqlite3_extended_errcode(connection.db) & 0xff;
        // Marking the connection read-only sends the next write through ReopenWritable instead of
        // this direct path.
        if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM) connection.readOnly = true;
        hold();
        NoteFailure(sqlite3_errmsg(connection.db));
        return;
    }
    // With older changes waiting, a new one must queue with them. If "a" = 1 is held and "a" = 2
    // were written directly, the next flush would put 1 back.
    hold();
    WriteHeld();
}

// Reports presence apart from the value, because a row can exist and still yield nothing. A held
// deletion hides the row that is still in the file.
std::optional<SettingValue> SqliteSettingsStore::Read(const std::string& key, bool& exists) const {
    exists = false;
    if (auto it = held.find(key); it != held.end()) {
        exists = it->second.has_value();
        return it->second;
    }
    // While a wipe is pending, the table's rows count as deleted even though the file still has
    // them.
    if (heldDeleteAll || !connection.select) return std::nullopt;
    sqlite3_stmt* select = connection.select;
    StatementReset reset{select};
    BindText(select, 1, key);
    int rc = sqlite3_step(select);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) Log::Error("Stored settings: read of " + key + " failed: " + sqlite3_errmsg(connection.db));
        return std::nullopt;
    }
    exists = true;
    const unsigned char* kindText = sqlite3_column_text(select, 1);
    std::string kind = kindText ? reinterpret_cast<const char*>(kindText) : "";
    if (kind == kindInt) return SettingValue(static_cast<int>(sqlite3_column_int64(select, 0)));
    if (kind == kindFloat) return SettingValue(static_cast<float>(sqlite3_column_double(select, 0)));
    if (kind == kindString) {
        // SQLite returns a null pointer for an empty value, hence the substitute. The blob is
        // fetched before its size so that the size describes the same form of the value.
        const void* blob = sqlite3_column_blob(select, 0);
        int size = sqlite3_column_bytes(select, 0);
        return SettingValue(std::string(blob ? static_cast<const char*>(blob) : "", static_cast<size_t>(size)));
    }
    // A row of a kind we do not know exists but reads as nothing.
    return std::nullopt;
}

bool SqliteSettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex);
    bool exists = false;
    Read(key, exists);
    return exists;
}

std::optional<SettingValue> SqliteSettingsStore::Load(const std::string& key) const {
    std::lock_guard lock(mutex);
    bool exists = false;
    return Read(key, exists);
}

void SqliteSettingsStore::Store(const std::string& key, const SettingValue& value) { Change(key, &value); }

void SqliteSettingsStore::DeleteKey(const std::string& key) { Change(key, nullptr); }

void SqliteSettingsStore::DeleteAll() {
    std::lock_guard lock(mutex);
    // Worked out before the next two lines change the overlay and the flag it tests.
    bool direct = held.empty() && !heldDeleteAll && connection.db && !connection.readOnly;
    held.clear();
    // Raised before the attempt, so if the direct delete fails the wipe is already pending and
    // WriteHeld picks it up.
    heldDeleteAll = true;
    if (direct) {
        StatementReset reset{connection.removeAll};
        if (sqlite3_step(connection.removeAll) == SQLITE_DONE) {
            heldDeleteAll = false;
            return;
        }
    }
    WriteHeld();
}

bool SqliteSettingsStore::CanPersist() const {
    std::lock_guard lock(mutex);
    // Reports the current state without trying to write. It is false while anything is held, even
    // if the file has become writable since.
    return connection.db && !connection.readOnly && !fileUnread && held.empty() && !heldDeleteAll;
}

void SqliteSettingsStore::RetryHeldWrites() {
    std::lock_guard lock(mutex);
    if (!held.empty() || heldDeleteAll) WriteHeld();
}

bool SqliteSettingsStore::IsInMemoryOnly() const {
    std::lock_guard lock(mutex);
    // False for a read-only connection, although changes are then held in memory too.
    return connection.db == nullptr;
}

}  // namespace Engine
