/*
 * Runs one set of behaviour tests against both the in-memory and the SQLite settings store, so the
 * two stay interchangeable. Each test gets a fresh factory, which owns the persisted contents, and
 * a store opened from it. Relaunch drops the store and opens another from the same factory, which
 * imitates restarting the program. Whatever has to survive a restart must therefore live in the
 * factory and not in the store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/io/MemorySettingsStore.h"
#include "engine/io/SqliteSettingsStore.h"
#include "tests/support/TempFolder.h"

using namespace Engine;

namespace {

// Opens a store and, on Relaunch, a new store over the same persisted contents.
class StoreFactory {
public:
    // Factories are deleted through a base pointer, so SqliteFactory needs this to have its
    // temporary folder destroyed.
    virtual ~StoreFactory() = default;
    virtual std::unique_ptr<SettingsStore> Open() = 0;
};

// The factory holds the shared map, so the contents outlive each store and the next one opened
// sees them.
class MemoryFactory : public StoreFactory {
public:
    std::unique_ptr<SettingsStore> Open() override { return std::make_unique<MemorySettingsStore>(data); }
    std::shared_ptr<MemorySettingsStore::Map> data = std::make_shared<MemorySettingsStore::Map>();
};

// The folder lives as long as the factory, so a reopened store finds the same database file.
class SqliteFactory : public StoreFactory {
public:
    std::unique_ptr<SettingsStore> Open() override { return std::make_unique<SqliteSettingsStore>(folder.Path()); }
    TestSupport::TempFolder folder;
};

using MakeFactory = std::function<std::unique_ptr<StoreFactory>()>;

// The parameter pairs a label with a function that makes a factory. Passing a function instead of
// a finished factory keeps tests from sharing contents.
class SettingsStoreTest : public ::testing::TestWithParam<std::pair<const char*, MakeFactory>> {
protected:
    void SetUp() override {
        factory = GetParam().second();
        store = factory->Open();
    }
    void Relaunch() {
        // Closes the old store before the new one opens. Assignment alone would build the new
        // store first, leaving both open for a moment.
        store.reset();
        store = factory->Open();
    }
    // Declared before store so that it is destroyed after it; the SQLite store then closes while
    // its folder still exists.
    std::unique_ptr<StoreFactory> factory;
    std::unique_ptr<SettingsStore> store;
};

TEST_P(SettingsStoreTest, ValuesRoundTripAcrossRelaunch) {
    struct Case {
        const char* key;
        SettingValue value;
    };
    // The string cases cover empty text, UTF-8, an embedded NUL that needs an explicit length, and
    // quotes with SQL in both key and value. The UTF-8 literal is split because the "e" would
    // otherwise be read as part of the hex escape. The smallest int is written as a subtraction
    // because 2147483648 does not fit in an int.
    const Case cases[] = {
        {"text", SettingValue(std::string("hello"))},
        {"empty", SettingValue(std::string())},
        {"utf8", SettingValue(std::string("Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x88"))},
        {"nul inside", SettingValue(std::string("a\0b", 3))},
        {"quote's \"key\"; DROP TABLE settings;--", SettingValue(std::string("x'); DELETE FROM settings;--"))},
        {"zero", SettingValue(0)},
        {"negative", SettingValue(-42)},
        {"max", SettingValue(2147483647)},
        {"min", SettingValue(-2147483647 - 1)},
        {"tenth", SettingValue(0.1f)},
        {"tiny", SettingValue(1e-38f)},
        {"big", SettingValue(3.4e38f)},
        {"negative float", SettingValue(-2.5f)},
    };
    for (const auto& c : cases) store->Store(c.key, c.value);
    Relaunch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store->HasKey(c.key));
        auto loaded = store->Load(c.key);
        ASSERT_TRUE(loaded.has_value());
        // Equality is exact for floats too, so storage must give back the identical value, even
        // for 0.1f and the subnormal 1e-38f.
        EXPECT_EQ(*loaded, c.value);
    }
    EXPECT_EQ(store->GetString("text"), "hello");
    EXPECT_EQ(store->GetInt("negative"), -42);
    EXPECT_EQ(store->GetFloat("tenth"), 0.1f);
}

TEST_P(SettingsStoreTest, MissingKeyAndOtherKindReadAsDefault) {
    store->SetString("s", "5");
    store->SetInt("i", 5);
    store->SetFloat("f", 5.0f);

    // Kinds are not converted: the text "5" read as an int gives the caller's default, as does the
    // int 5 read as a float.
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "def"), "def");
    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("f", "def"), "def");
    EXPECT_EQ(store->GetInt("f", -1), -1);

    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetFloat("missing"), 0.0f);
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_FALSE(store->HasKey(""));
}

TEST_P(SettingsStoreTest, OverwriteChangesValueAndKind) {
    store->SetInt("k", 1);
    store->SetInt("k", 2);
    EXPECT_EQ(store->GetInt("k"), 2);
    // Changing the kind replaces the entry; the int read below returns its default, so no old
    // number is left beside the text.
    store->SetString("k", "now text");
    Relaunch();
    EXPECT_EQ(store->GetString("k"), "now text");
    EXPECT_EQ(store->GetInt("k", -1), -1);
}

TEST_P(SettingsStoreTest, DeleteKeyAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetString("b", "2");
    store->SetFloat("c", 3.0f);

    store->DeleteKey("a");
    // Deleting an absent key is harmless and leaves the other entries alone.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
    // Reopening shows that the deletion reached the persisted contents and not just the open
    // store.
    Relaunch();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetString("b"), "2");

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    Relaunch();
    EXPECT_FALSE(store->HasKey("b"));
    // The store must still accept writes after being emptied.
    store->SetInt("after", 9);
    EXPECT_EQ(store->GetInt("after"), 9);
}

// Runs each TEST_P once per store. The labels become part of the test names, where GoogleTest
// accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsStoreTest,
    ::testing::Values(std::pair<const char*, MakeFactory>{"Memory", [] { return std::make_unique<MemoryFactory>(); }},
                      std::pair<const char*, MakeFactory>{"Sqlite", [] { return std::make_unique<SqliteFactory>(); }}),
    [](const auto& info) { return std::string(info.param.first); });

}  // namespace
