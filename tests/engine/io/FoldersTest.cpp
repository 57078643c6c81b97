/*
 * Checks how Folders settles on its data, cache and content folders from explicit settings,
 * environment variables, the executable's location and a source tree. Env stands in for the
 * process environment, so the expected paths are the same on each machine. The content test reuses
 * one object and adds stronger sources step by step, so the order of its setter calls matters. The
 * last test sets neither source dir nor executable, and passes only where the default search finds
 * a real directory.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/io/Folders.h"
#include "tests/support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The lambda holds its own copy of the map, so the lookup stays valid after the argument is gone.
// An unset name gives nullopt, while a variable set to "" gives an empty string; the "empty xdg
// ignored" case depends on that difference.
Folders::EnvironmentLookup Env(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Folders, DataFolderChoice) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        fs::path explicitFolder;
        fs::path expected;
    };
    const Case cases[] = {
        {"explicit wins", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/chosen", "/chosen"},
        {"xdg", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, {}, "/xdg/aerodrome"},
        {"relative xdg ignored", {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}}, {}, "/home/p/.local/share/aerodrome"},
        {"empty xdg ignored", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, {}, "/home/p/.local/share/aerodrome"},
        {"home", {{"HOME", "/home/p"}}, {}, "/home/p/.local/share/aerodrome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folders folders;
        folders.SetEnvironment(Env(c.env));
        // An empty path in the table means "not set", so the setter is skipped and the environment
        // decides.
        if (!c.explicitFolder.empty()) folders.SetDataFolder(c.explicitFolder);
        EXPECT_EQ(folders.DataFolder(), c.expected);
        EXPECT_EQ(folders.CacheFolder(), c.expected / "cache");
    }
    Folders folders;
    folders.SetEnvironment(Env({}));
    folders.SetDataFolder("/d");
    folders.SetCacheFolder("/c");
    EXPECT_EQ(folders.CacheFolder(), "/c");
}

TEST(Folders, ContentRootSearchOrder) {
    TestSupport::TempFolder temp;
    fs::create_directories(temp / "install" / "bin");
    fs::create_directories(temp / "install" / "content");
    fs::create_directories(temp / "source" / "content");
    fs::create_directories(temp / "bare" / "bin");

    Folders folders;
    folders.SetEnvironment(Env({}));
    folders.SetSourceDir(temp / "source");
    // The file "aerodrome" is never created. The search works from the path alone: bin's sibling
    // "content" exists, so it beats the source tree's.
    folders.SetExecutablePath(temp / "install" / "bin" / "aerodrome");
    EXPECT_EQ(folders.ContentRoot(), fs::weakly_canonical(temp / "install" / "content"));
    EXPECT_EQ(folders.StreamingFolder(), fs::weakly_canonical(temp / "install" / "content") / "streaming");

    // "bare" has no content folder, so the search moves on to the source dir.
    folders.SetExecutablePath(temp / "bare" / "bin" / "aerodrome");
    EXPECT_EQ(folders.ContentRoot(), temp / "source" / "content");

    folders.SetEnvironment(Env({{"AERODROME_CONTENT", "/from/env"}}));
    EXPECT_EQ(folders.ContentRoot(), "/from/env");

    folders.SetContentRoot("/explicit");
    EXPECT_EQ(folders.ContentRoot(), "/explicit");
    EXPECT_EQ(folders.StreamingFolder(), "/explicit/streaming");

    Folders none;
    none.SetEnvironment(Env({}));
    none.SetSourceDir(temp / "bare");
    none.SetExecutablePath(temp / "bare" / "bin" / "aerodrome");
    EXPECT_TRUE(none.ContentRoot().empty());
    // With no root found, the streaming folder stays empty too, instead of turning into the
    // relative path "streaming".
    EXPECT_TRUE(none.StreamingFolder().empty());
}

TEST(Folders, FindsThisTreesContentByDefault) {
    Folders folders;
    folders.SetEnvironment(Env({}));
    EXPECT_TRUE(fs::is_directory(folders.ContentRoot())) << folders.ContentRoot();
}

}  // namespace
