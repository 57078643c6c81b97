#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "tests/support/FaultIsolation.h"
#include "tests/support/KillHarness.h"
#include "tests/support/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/io/SqliteSettingsStore.h"
#include "game/foundation/SaveData.h"

namespace fs = std::filesystem;
using Foundation::SaveData;

namespace {

// One launch of the game over the settings file in `folder`; destroying it is quitting.
std::unique_ptr<Engine::Runtime> Launch(const fs::path& folder) {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    o.settings = std::make_unique<Engine::SqliteSettingsStore>(folder);
    return std::make_unique<Engine::Runtime>(std::move(o));
}

struct FaultSite {
    fs::path folder;
    fs::path file;
    sqlite3* lock = nullptr;
    fs::path filler;
    bool sizeLimited = false;
};

FaultSite MakeSite(const fs::path& folder) {
    FaultSite site;
    site.folder = folder;
    site.file = folder / Engine::SqliteSettingsStore::fileName;
    fs::create_directories(folder);
    return site;
}

// A folder on a small file system of its own where mounts are allowed; elsewhere the disk is made
// "full" later by a file-size limit.
void MakeSmallDisk(FaultSite& site) {
    std::string why;
    site.sizeLimited = !TestSupport::PrivateMounts(why) || !TestSupport::MountTmpfs(site.folder, 1 << 20, why);
}

void FillDisk(FaultSite& site) {
    if (!site.sizeLimited) {
        site.filler = site.folder / "filler";
        TestSupport::FillDisk(site.filler);
        return;
    }
    // No file may grow past the settings file's size: the -wal and -shm files cannot be written.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(fs::file_size(site.file));
    setrlimit(RLIMIT_FSIZE, &limit);
}

void FreeDisk(FaultSite& site) {
    if (!site.sizeLimited) {
        std::error_code ec;
        fs::remove(site.filler, ec);
        return;
    }
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

struct FaultCase {
    const char* name;
    // Breaks a folder whose file holds 5 coins; returns why this machine cannot, or "".
    std::function<std::string(FaultSite&)> apply;
    std::function<void(FaultSite&)> clear;
    bool smallDisk;          // the folder is a small file system of its own
    int loaded;              // coins the faulted launch reads
    bool told;               // the player is told that progress cannot be saved
    bool fileKeptInPlace;    // settings.sqlite keeps its bytes through the faulted launch
    const char* movedAsideTo;  // or: the name its bytes are kept under
};

std::string MakeReadOnly(const fs::path& path, fs::perms perms) {
    std::string why;
    if (!TestSupport::IsRoot()) {
        fs::permissions(path, perms);
        return "";
    }
    // Root ignores permission bits; a read-only mount it cannot ignore.
    if (!TestSupport::PrivateMounts(why) || !TestSupport::BindReadOnly(path, why)) return why;
    return "";
}

void UndoReadOnly(const fs::path& path, fs::perms perms) {
    if (TestSupport::IsRoot()) TestSupport::Unmount(path);
    else fs::permissions(path, perms);
}

// Two commits in the -wal, the second torn half-way, as a crash during an unsynchronised write leaves it.
std::string TearWal(FaultSite& site) {
    fs::path copy = site.folder.parent_path() / "torn";
    fs::create_directories(copy);
    sqlite3* db = nullptr;
    sqlite3_open(site.file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0;"
                     "UPDATE settings SET value = replace(value, '\"_money\":5', '\"_money\":6') WHERE key = 'LocalGameData';"
                     "UPDATE settings SET value = replace(value, '\"_money\":6', '\"_money\":7') WHERE key = 'LocalGameData';",
                 nullptr, nullptr, nullptr);
    fs::copy_file(site.file, copy / "settings.sqlite");
    fs::copy_file(fs::path(site.file.string() + "-wal"), copy / "settings.sqlite-wal");
    sqlite3_close(db);
    fs::remove(site.file);
    fs::remove(fs::path(site.file.string() + "-wal"));
    fs::remove(fs::path(site.file.string() + "-shm"));
    fs::rename(copy / "settings.sqlite", site.file);
    fs::path wal = site.file.string() + "-wal";
    fs::rename(copy / "settings.sqlite-wal", wal);
    fs::resize_file(wal, fs::file_size(wal) - 1000);
    return "";
}

const FaultCase faultCases[] = {
    {"full disk",
     [](FaultSite& s) {
         FillDisk(s);
         return std::string();
     },
     FreeDisk, true, 5, true, true, nullptr},
    {"locked by another process",
     [](FaultSite& s) {
         sqlite3_open(s.file.c_str(), &s.lock);
         sqlite3_exec(s.lock, "BEGIN IMMEDIATE; INSERT INTO settings VALUES('other', 1, 'int');", nullptr, nullptr, nullptr);
         return std::string();
     },
     [](FaultSite& s) {
         sqlite3_exec(s.lock, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(s.lock);
     },
     false, 5, true, true, nullptr},
    {"read-only folder", [](FaultSite& s) { return MakeReadOnly(s.folder, fs::perms(0555)); },
     [](FaultSite& s) { UndoReadOnly(s.folder, fs::perms(0755)); }, false, 5, true, true, nullptr},
    {"read-only file", [](FaultSite& s) { return MakeReadOnly(s.file, fs::perms(0444)); },
     [](FaultSite& s) { UndoReadOnly(s.file, fs::perms(0644)); }, false, 5, true, true, nullptr},
    {"not a database",
     [](FaultSite& s) {
         EXPECT_TRUE(Engine::Files::WriteAtomic(s.file, "{\"LocalGameData\": \"coins 5\"}").Ok());
         return std::string();
     },
     [](FaultSite&) {}, false, 0, false, false, "settings.sqlite.corrupt-1"},
    {"torn -wal", TearWal, [](FaultSite&) {}, false, 6, false, false, nullptr},
};

class SaveDataFaultTest : public ::testing::TestWithParam<FaultCase> {};

// What is loaded, what stays on disk, what the player is told, and that the launch after the fault has
// every save made while it lasted.
TEST_P(SaveDataFaultTest, ProgressIsReadKeptAndSavedOnceTheFaultIsGone) {
    const FaultCase& c = GetParam();
    TestSupport::TempFolder temp;
    TestSupport::RunInChild([&]() -> std::string {
        Engine::Log::SetStderrEnabled(false);
        FaultSite site = MakeSite(temp / "data");
        if (c.smallDisk) MakeSmallDisk(site);
        {
            auto rt = Launch(site.folder);
            SaveData::instance()->SetMoney(5);
        }
        if (std::string skip = c.apply(site); !skip.empty()) return skip;
        std::string bytes = TestSupport::ReadBytes(site.file);
        {
            auto rt = Launch(site.folder);
            auto save = SaveData::instance();
            EXPECT_EQ(save->money(), c.loaded) << "loaded";
            for (int i = 0; i < 3; ++i) save->AddMoney(1);
            EXPECT_EQ(!rt->settings().CanPersist(), c.told) << "told";
            EXPECT_EQ(rt->settings().GetString(SaveData::StorageKey), save->ToText()) << "the game reads what it saved";
            if (c.fileKeptInPlace) {
                EXPECT_TRUE(TestSupport::ReadBytes(site.file) == bytes) << "file kept byte for byte";
            }
            if (c.movedAsideTo) {
                EXPECT_TRUE(TestSupport::ReadBytes(site.folder / c.movedAsideTo) == bytes) << "kept aside byte for byte";
            }
            EXPECT_FALSE(fs::exists(site.folder / "settings.sqlite.corrupt-1") && !c.movedAsideTo) << "nothing moved aside";
            c.clear(site);
        }
        auto rt = Launch(site.folder);
        EXPECT_EQ(SaveData::instance()->money(), c.loaded + 3) << "every save made while the fault lasted";
        EXPECT_TRUE(rt->settings().CanPersist());
        return "";
    });
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveDataFaultTest, ::testing::ValuesIn(faultCases), [](const auto& info) {
    std::string n;
    for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

// Saves fail on a full disk, space comes back, more saves, kill -9: the relaunch has the latest
// document the game was told was saved.
TEST(SaveDataFaultKillTest, LatestAcknowledgedDocumentSurvivesAFullDiskAndAKill) {
    TestSupport::TempFolder temp;
    TestSupport::RunInChild([&]() -> std::string {
        Engine::Log::SetStderrEnabled(false);
        FaultSite site = MakeSite(temp / "data");
        MakeSmallDisk(site);
        { auto rt = Launch(site.folder); SaveData::instance(); }
        std::mt19937 random(20261227);
        int lastMoney = 0;
        for (int round = 0; round < 12; ++round) {
            FillDisk(site);
            int freeAt = 3 + static_cast<int>(random() % 8);
            int killAfter = freeAt + 1 + static_cast<int>(random() % 8);
            uint32_t spin = random() % 200000;
            int done = TestSupport::RunAndKill(
                [&]() -> std::function<void(int)> {
                    auto* rt = Launch(site.folder).release();  // the process dies with it
                    (void)rt;
                    return [&, freeAt](int i) {
                        if (i == freeAt) FreeDisk(site);
                        SaveData::instance()->AddMoney(1);
                    };
                },
                killAfter, spin);
            EXPECT_GE(done, killAfter) << "round " << round;
            FreeDisk(site);
            auto rt = Launch(site.folder);
            int money = SaveData::instance()->money();
            // Each AddMoney writes twice; the document holds the count after a finished or the next write.
            EXPECT_GE(money, lastMoney + done) << "round " << round;
            EXPECT_LE(money, lastMoney + done + 1) << "round " << round;
            lastMoney = money;
        }
        return "";
    });
}

}  // namespace
