/*
 * Checks that a settings store survives having its writer killed at arbitrary moments. Each of 60
 * rounds runs a writer on the same folder, kills it after a random number of writes plus a random
 * delay, then reopens the store and reads the document back. What is found must be a whole
 * document, and its round and index must fit the number of writes reported. The last document seen
 * is carried into the next round, because a writer killed early may leave it in place.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Json.h"
#include "engine/io/Files.h"
#include "engine/io/SqliteSettingsStore.h"
#include "tests/support/KillHarness.h"
#include "tests/support/TempFolder.h"

using namespace Engine;

namespace {

// About 1.5 KB, shaped like a save document, different for every round and index.
JsonValue Document(int round, int index) {
    // The content depends on the two arguments alone, so the test can rebuild the expected
    // document from the round and index it reads back.
    JsonValue doc;
    doc["round"] = round;
    doc["index"] = index;
    doc["coins"] = round * 100000 + index;
    doc["unlockedPlanes"] = JsonValue::array();
    for (int i = 0; i < 12; ++i) doc["unlockedPlanes"].push_back("Plane " + std::to_string((index + i) % 40));
    doc["missions"] = JsonValue::array();
    for (int i = 0; i < 20; ++i)
        doc["missions"].push_back({{"key", i}, {"value", (index * 7 + i) % 4}, {"best", Json::FromFloat(i * 0.5f)}});
    doc["note"] = std::string(200, static_cast<char>('a' + index % 26));
    return doc;
}

TEST(SettingsKill, KilledWriterLeavesLastOrNextDocument) {
    TestSupport::TempFolder folder;
    // A fixed seed repeats the same kill counts and delays on each run with the same library.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> writesBeforeKill(0, 30);
    std::uniform_int_distribution<uint32_t> spin(0, 400000);

    int lastRound = -1;
    int lastIndex = -1;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int killAfter = writesBeforeKill(random);
        int done = TestSupport::RunAndKill(
            [&]() -> std::function<void(int)> {
                // The store is opened inside the callback, so opening it belongs to the writer's
                // run. A shared_ptr keeps it alive in the returned lambda, which std::function
                // requires to be copyable.
                auto store = std::make_shared<SqliteSettingsStore>(folder.Path());
                return [store, round](int i) { store->SetString("LocalGameData", Json::Dump(Document(round, i))); };
            },
            killAfter, spin(random));
        // The count may exceed killAfter, as the writer can finish more writes before the kill
        // lands.
        ASSERT_GE(done, killAfter) << "writer died before it was killed";

        SqliteSettingsStore store(folder.Path());
        ASSERT_FALSE(store.IsInMemoryOnly());
        std::string text = store.GetString("LocalGameData");
        // No text is acceptable only while no earlier round left a document and this round
        // reported no write.
        if (text.empty()) {
            ASSERT_EQ(lastRound, -1);
            ASSERT_EQ(done, 0);
            continue;
        }
        JsonParseResult parsed = Json::Parse(text);
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        int gotRound = Json::GetInt(*parsed.value, "round", -1);
        int gotIndex = Json::GetInt(*parsed.value, "index", -1);
        // Comparing the whole document catches a mix of two saves that still parses.
        EXPECT_EQ(*parsed.value, Document(gotRound, gotIndex));

        // Every reported write is durable; at most the one in flight may also have landed.
        if (done > 0) {
            EXPECT_EQ(gotRound, round);
            // Indexes start at 0: after 7 reported writes the last is 6, and 7 is the one that may
            // have been in flight.
            EXPECT_TRUE(gotIndex == done - 1 || gotIndex == done) << gotIndex << " after " << done;
        } else {
            // With nothing reported, either the previous round's document is still there or this
            // round's first write landed unreported.
            bool previous = gotRound == lastRound && gotIndex == lastIndex;
            bool first = gotRound == round && gotIndex == 0;
            EXPECT_TRUE(previous || first) << gotRound << "/" << gotIndex;
        }
        lastRound = gotRound;
        lastIndex = gotIndex;
    }
    // A kill must not make the store judge its file unreadable and move it aside.
    EXPECT_TRUE(Files::ListWithPrefix(folder.Path(), "settings.sqlite.corrupt").empty());
}

}  // namespace
