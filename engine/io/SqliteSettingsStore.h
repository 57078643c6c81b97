#pragma once
// Settings kept in DIR/settings.sqlite, each write its own transaction so a crash never leaves half a value.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "engine/core/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class SqliteSettingsStore : public SettingsStore {
public:
    static constexpr const char* fileName = "settings.sqlite";
    // A write waits this long for another connection's lock, then is held and tried again later,
    // so the game thread never stalls for more than part of a frame.
    static constexpr int busyTimeoutMs = 5;
    // Pages written to the -wal file between automatic checkpoints, and the size it is cut back to after one.
    static constexpr int walCheckpointPages = 64;
    static constexpr int walSizeLimitBytes = 256 * 1024;

    // Creates the folder when missing. Only a file that fails the integrity check (or is no database) is
    // renamed aside to settings.sqlite.corrupt-<n>. A file that can be read but not written (full disk,
    // locked, read-only) is kept as it is and read; writes are then held in memory and tried again on
    // every later write, on RetryHeldWrites and when the store closes.
    explicit SqliteSettingsStore(const std::filesystem::path& folder);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::optional<SettingValue> Load(const std::string& key) const override;
    void Store(const std::string& key, const SettingValue& value) override;
    bool CanPersist() const override;
    void RetryHeldWrites() override;

    const std::filesystem::path& FilePath() const { return filePath; }
    // True when no file is open at all and everything lives in memory.
    bool IsInMemoryOnly() const;

private:
    struct Connection {
        sqlite3* db = nullptr;
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_stmt* removeAll = nullptr;
        bool readOnly = false;
        void Close();
    };
    enum class OpenResult { Ok, Corrupt, Refused };
    // A pending change: a value to store, or none to delete the key.
    using Held = std::map<std::string, std::optional<SettingValue>>;

    static OpenResult Connect(Connection& c, const std::string& target, bool writable, std::string& error);
    bool ConnectReadOnly(std::string& error);
    bool ReopenWritable();
    bool MoveAside();
    // A value to store, or null to delete the key.
    void Change(const std::string& key, const SettingValue* value);
    bool WriteOne(const std::string& key, const SettingValue* value);
    bool WriteHeld();
    void NoteFailure(const std::string& error);
    std::optional<SettingValue> Read(const std::string& key, bool& exists) const;

    std::filesystem::path filePath;
    Connection connection;
    Held held;
    bool heldDeleteAll = false;
    // The file exists but could not be read: writing it would replace the player's data with ours.
    bool fileUnread = false;
    bool failing = false;
    mutable std::mutex mutex;
};

}  // namespace Engine
