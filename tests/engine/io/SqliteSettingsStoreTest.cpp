/*
 * Tests what is particular to the SQLite settings store: its file format, its recovery from
 * unreadable files, its memory fallback and its journal size. ReadRows and ExecRaw go to the
 * database through the plain SQLite API, so the file is judged and altered independently of the
 * store. Stores are often opened in an inner scope, which closes them before the file is read or
 * damaged. QuietLog has to exist before a store that is expected to complain, since the messages
 * come while it is being opened.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/SqliteSettingsStore.h"
#include "tests/support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Holds all columns as text, so whole tables can be compared with the defaulted equality.
struct Row {
    std::string key, type, kind, text;
    bool operator==(const Row&) const = default;
};

// Reads the file the way any SQLite client would, without the store.
std::vector<Row> ReadRows(const fs::path& file) {
    sqlite3* db = nullptr;
    // Read-only mode will not create a missing file, so a wrong path fails here and does not pass
    // as an empty database.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, typeof(value), kind, CAST(value AS TEXT) FROM settings ORDER BY key",
                                 -1, &s, nullptr),
              SQLITE_OK);
    std::vector<Row> rows;
    // Copies the text at once, because SQLite's pointer is valid only until the next step. The
    // columns must not be NULL, for which SQLite returns a null pointer.
    auto col = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i))); };
    while (sqlite3_step(s) == SQLITE_ROW) rows.push_back({col(0), col(1), col(2), col(3)});
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// Creates the file if it is missing, which the "wrong table shape" case uses. A failed ASSERT
// leaves this helper only; the calling test goes on.
void ExecRaw(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Captures log messages and keeps expected warnings off stderr while it is in scope. The
// destructor switches stderr on without remembering the earlier setting, so nested instances would
// end the silence early.
class QuietLog {
public:
    QuietLog() : sink(std::make_shared<CapturingLogSink>()), handle(sink) { Log::SetStderrEnabled(false); }
    ~QuietLog() { Log::SetStderrEnabled(true); }
    std::shared_ptr<CapturingLogSink> sink;

private:
    // Built from sink, so it must stay declared after it; members are initialised in declaration
    // order.
    Log::SinkHandle handle;
};

TEST(SqliteSettingsStore, FileIsAPlainTableAnyClientCanRead) {
    TestSupport::TempFolder folder;
    {
        // Neither "nested" nor "data" exists yet, so the store has to create the whole path.
        SqliteSettingsStore store(folder.Path() / "nested" / "data");
        EXPECT_EQ(store.FilePath(), folder.Path() / "nested" / "data" / "settings.sqlite");
        store.SetString("s", "text");
        store.SetInt("i", 7);
        store.SetFloat("f", 1.5f);
    }
    fs::path file = folder.Path() / "nested" / "data" / "settings.sqlite";
    // Rows come sorted by key. The kind column names the type in the store's own words, beside
    // SQLite's own storage type.
    EXPECT_EQ(ReadRows(file), (std::vector<Row>{{"f", "real", "float", "1.5"},
                                                {"i", "integer", "int", "7"},
                                                {"s", "text", "string", "text"}}));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // WAL mode is recorded in the database file, so a new connection reports it without having set
    // it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(SqliteSettingsStore, ReadsRowsWrittenByOtherClients) {
    TestSupport::TempFolder folder;
    { SqliteSettingsStore create(folder.Path()); }
    ExecRaw(folder / "settings.sqlite",
            "INSERT INTO settings VALUES('score', 12, 'int'), ('name', 'Ada', 'string'), "
            "('odd', 'x', 'colour'), ('untyped', 3, NULL);");
    SqliteSettingsStore store(folder.Path());
    EXPECT_EQ(store.GetInt("score"), 12);
    EXPECT_EQ(store.GetString("name"), "Ada");
    // Rows of an unknown kind exist but read as nothing.
    EXPECT_TRUE(store.HasKey("odd"));
    EXPECT_EQ(store.GetString("odd", "def"), "def");
    // The value is a proper integer, but its kind is NULL. The kind column decides how a row
    // reads, not SQLite's storage type.
    EXPECT_EQ(store.GetInt("untyped", -1), -1);
}

TEST(SqliteSettingsStore, UnreadableFileIsMovedAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& f) { ASSERT_TRUE(Files::WriteAtomic(f, "{\"LocalGameData\": 1}").Ok()); }},
        {"clobbered header",
         [](const fs::path& f) {
             // Opening for both input and output keeps the existing content, so just the first 16
             // bytes, SQLite's header string, are overwritten and the rest of the file stays.
             std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
             file.write("garbage garbage!", 16);
         }},
        {"wrong table shape",
         [](const fs::path& f) {
             // Leaves a valid database whose settings table lacks the expected columns, so opening
             // succeeds at the SQLite level but the store cannot use it.
             fs::remove(f);
             ExecRaw(f, "CREATE TABLE settings(k, v);");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder folder;
        fs::path file = folder / "settings.sqlite";
        {
            SqliteSettingsStore store(folder.Path());
            store.SetString("LocalGameData", "{\"coins\":5}");
        }
        c.damage(file);

        // Two rounds show that an earlier rescued file is not overwritten: the first makes
        // corrupt-1, the second corrupt-2. The damage at the end of the loop body prepares the
        // next round.
        for (int n = 1; n <= 2; ++n) {
            QuietLog log;
            {
                SqliteSettingsStore store(folder.Path());
                EXPECT_FALSE(store.IsInMemoryOnly());
                // The value saved before the damage must be gone, which proves that the store
                // started over.
                EXPECT_FALSE(store.HasKey("LocalGameData"));
                store.SetInt("fresh", n);
            }
            EXPECT_TRUE(fs::exists(folder / ("settings.sqlite.corrupt-" + std::to_string(n))));
            EXPECT_TRUE(log.sink->Contains(LogLevel::Warning, "corrupt-" + std::to_string(n)));
            // Reads through another new store, so the value must have reached the replacement file
            // and not merely memory.
            EXPECT_EQ(SqliteSettingsStore(folder.Path()).GetInt("fresh"), n);
            c.damage(file);
        }
    }
}

TEST(SqliteSettingsStore, FallsBackToMemoryWhenNoFileCanBeMade) {
    TestSupport::TempFolder folder;
    // A regular file stands where a parent folder is needed, so creating the directory fails
    // whatever the user's permissions are.
    ASSERT_TRUE(Files::WriteAtomic(folder / "plain-file", "x").Ok());
    QuietLog log;
    SqliteSettingsStore store(folder / "plain-file" / "data");
    EXPECT_TRUE(store.IsInMemoryOnly());
    // Falling back is reported once, as an error, since values set from here on will not outlast
    // the store.
    EXPECT_EQ(log.sink->Count(LogLevel::Error), 1u);
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetInt("k"), 3);
}

TEST(SqliteSettingsStore, TwoStoresOnOneFileSeeEachOthersWrites) {
    TestSupport::TempFolder folder;
    SqliteSettingsStore first(folder.Path());
    // Both stores are open before the first write, so the second must look at the file again and
    // not rely on what it saw when opening.
    SqliteSettingsStore second(folder.Path());
    first.SetString("k", "from first");
    EXPECT_EQ(second.GetString("k"), "from first");
    second.DeleteAll();
    EXPECT_FALSE(first.HasKey("k"));
}

}  // namespace

namespace {

// Checkpoints keep the -wal small however many saves a long session makes.
TEST(SqliteSettingsStore, WalFileStaysBoundedOverManyWrites) {
    TestSupport::TempFolder folder;
    SqliteSettingsStore store(folder.Path());
    std::string document(700, 'x');
    fs::path wal = folder / "settings.sqlite-wal";
    uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        // Changes one byte per save, so successive documents are not all alike: save 701 (i = 700)
        // starts again at position 0.
        document[i % document.size()] = static_cast<char>('a' + i % 26);
        store.SetString("LocalGameData", document);
        // Measured while the store is open, because SQLite normally removes the -wal file when the
        // last connection closes; file_size throws if it is missing.
        largest = std::max(largest, fs::file_size(wal));
    }
    // A checkpoint is due every so many pages; one more transaction may land before it runs.
    const uintmax_t frame = 24 + 4096;
    // A WAL file has a 32-byte header and then one frame per page, each a 24-byte header plus the
    // page, here 4120 bytes. The 4 extra frames allow 16480 bytes for the transaction that crosses
    // the checkpoint limit.
    EXPECT_LE(largest, 32 + (SqliteSettingsStore::walCheckpointPages + 4) * frame);
    // Guards against passing on an empty file that never took a write.
    EXPECT_GT(largest, 0u);
}

}  // namespace
