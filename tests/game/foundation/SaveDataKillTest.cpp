#include <gtest/gtest.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/SqliteSettingsStore.h"
#include "game/foundation/SaveData.h"
#include "tests/support/KillHarness.h"
#include "tests/support/TempFolder.h"

namespace {

// The child adds one coin per write; whatever moment it dies at, the stored document is whole.
TEST(SaveDataKillTest, StoredDocumentSurvivesSigkillAtRandomMoments) {
    TestSupport::TempFolder folder;
    std::mt19937 random(20261227);
    Engine::Log::SetStderrEnabled(false);
    int lastMoney = 0;
    for (int round = 0; round < 50; ++round) {
        int killAfter = 1 + static_cast<int>(random() % 20);
        uint32_t spin = random() % 200000;
        int done = TestSupport::RunAndKill(
            [&]() -> std::function<void(int)> {
                Engine::RuntimeOptions o;
                o.loadProject = false;
                o.settings = std::make_unique<Engine::SqliteSettingsStore>(folder.Path());
                auto* rt = new Engine::Runtime(std::move(o));  // the process dies with it
                (void)rt;
                return [](int) { Foundation::SaveData::instance()->AddMoney(1); };
            },
            killAfter, spin);
        ASSERT_GE(done, killAfter) << "round " << round;
        Engine::SqliteSettingsStore store(folder.Path());
        std::string text = store.GetString(Foundation::SaveData::StorageKey);
        auto doc = Foundation::SaveData::FromText(text);
        // Each AddMoney writes twice; the document holds the count after a finished or the next write.
        EXPECT_GE(doc->money(), lastMoney + done) << "round " << round;
        EXPECT_LE(doc->money(), lastMoney + done + 1) << "round " << round;
        lastMoney = doc->money();
    }
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace
