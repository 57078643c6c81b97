#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/SqliteSettingsStore.h"
#include "game/foundation/SaveData.h"
#include "game/ui/SaveNotice.h"
#include "tests/support/TempFolder.h"

namespace {

// Another connection holds the write lock, as another process would: saves fail while it does and the
// notice shows; once it lets go, the next scene load writes what was held and the notice goes.
TEST(SaveNotice, ShowsWhileSavesFailAndGoesWhenOneSucceeds) {
    Engine::Log::SetStderrEnabled(false);
    TestSupport::TempFolder folder;
    Engine::RuntimeOptions o;
    o.loadProject = false;
    o.settings = std::make_unique<Engine::SqliteSettingsStore>(folder.Path());
    Engine::Runtime rt(std::move(o));
    rt.CreateScene("main");
    Engine::GameObject* notice = rt.CreateGameObject("Save Notice");
    notice->SetActive(false);
    rt.CreateGameObject("Save Notice Canvas")->AddComponent<Game::UI::SaveNotice>()->notice = notice;
    auto save = Foundation::SaveData::instance();
    rt.Step();
    EXPECT_FALSE(notice->activeSelf());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder / Engine::SqliteSettingsStore::fileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM settings;", nullptr, nullptr, nullptr), SQLITE_OK);
    save->AddMoney(10);
    rt.Step();
    EXPECT_TRUE(notice->activeSelf());
    rt.Step();
    EXPECT_TRUE(notice->activeSelf()) << "stays while the save is still held";

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The next scene load writes what was held.
    rt.LoadSceneFromJson(Engine::JsonValue::parse(R"({"objects": []})"), "next", 7);
    rt.Step();
    EXPECT_FALSE(notice->activeSelf());
    Engine::SqliteSettingsStore reader(folder.Path());
    EXPECT_EQ(Foundation::SaveData::FromText(reader.GetString(Foundation::SaveData::StorageKey))->money(), 10);
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace
