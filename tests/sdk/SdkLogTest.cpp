/*
 * Starts thirty runtimes one after another on the same folder, each adding ten entries to the log
 * under a small size limit, then reads what is left on disk. Each entry carries its run and index,
 * so the order across the two files can be checked from their contents alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Runtime.h"
#include "sdk/SdkLog.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Across many runs the log keeps to two bounded files: the current one and the one before it.
TEST(SdkLogTest, RollsOverToOnePreviousFileAcrossRuns) {
    TestSupport::TempFolder folder;
    const uintmax_t limit = 2000;
    std::string lastLine;
    for (int run = 0; run < 30; ++run) {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        o.dataDir = folder.Path().string();
        // Lives only for the loop body, so each runtime is gone before the next one opens the same
        // folder.
        Engine::Runtime rt(std::move(o));
        auto& log = rt.System<Sdk::SdkLog>();
        log.SetSizeLimit(limit);
        for (int i = 0; i < 10; ++i) log.Append("ads", "Load", Engine::JsonValue{{"run", run}, {"i", i}}, log.Now());
    }
    fs::path current = folder / "sdk.log";
    fs::path previous = folder / "sdk.log.1";
    ASSERT_TRUE(fs::exists(previous));
    EXPECT_LE(fs::file_size(current), limit);
    EXPECT_LE(fs::file_size(previous), limit);
    std::vector<std::string> files;
    // With position 0, rfind matches only at the start of a name, so an extra "sdk.log.2" would be
    // listed and fail the comparison.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (entry.path().filename().string().rfind("sdk.log", 0) == 0) files.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"sdk.log", "sdk.log.1"}));

    // Nothing in between is lost: the previous file ends where the current one begins.
    auto lines = [](const fs::path& file) {
        std::ifstream in(file);
        std::vector<Engine::JsonValue> out;
        for (std::string line; std::getline(in, line);) out.push_back(Engine::JsonValue::parse(line));
        return out;
    };
    auto before = lines(previous);
    auto now = lines(current);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(now.empty());
    // Numbers the entries across runs: run 28, entry 9 gives 289, and run 29, entry 0 gives 290.
    int last = before.back()["args"]["run"].get<int>() * 10 + before.back()["args"]["i"].get<int>();
    int first = now.front()["args"]["run"].get<int>() * 10 + now.front()["args"]["i"].get<int>();
    EXPECT_EQ(first, last + 1);
    EXPECT_EQ(now.back()["args"]["run"], 29);
    EXPECT_EQ(now.back()["args"]["i"], 9);
}

}  // namespace
