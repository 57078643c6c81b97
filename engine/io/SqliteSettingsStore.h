#pragma once
// Settings kept in DIR/settings.sqlite, each write its own transaction so a crash never leaves half a value.
#include <filesystem>
#include <mutex>

#include "engine/core/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class SqliteSettingsStore : public SettingsStore {
public:
    static constexpr const char* fileName = "settings.sqlite";

    // Creates the folder when missing. A file that cannot be read as a settings database is renamed
    // aside to settings.sqlite.corrupt-<n> and the store starts empty.
    explicit SqliteSettingsStore(const std::filesystem::path& folder);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::optional<SettingValue> Load(const std::string& key) const override;
    void Store(const std::string& key, const SettingValue& value) override;

    const std::filesystem::path& FilePath() const { return filePath; }
    // True when the store fell back to memory because no file could be opened at all.
    bool IsInMemoryOnly() const { return inMemoryOnly; }

private:
    bool Open(const std::string& target, std::string& error);
    void Close();
    void MoveAside();
    bool Step(sqlite3_stmt* statement, const char* what) const;

    std::filesystem::path filePath;
    sqlite3* db = nullptr;
    sqlite3_stmt* selectStatement = nullptr;
    sqlite3_stmt* upsertStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* deleteAllStatement = nullptr;
    bool inMemoryOnly = false;
    mutable std::mutex mutex;
};

}  // namespace Engine
