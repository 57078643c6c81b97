#pragma once
// Where the game keeps its persistent data and cache, and where it finds its content.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/DataFolders.h"

namespace Engine {

class Folders : public DataFolders {
public:
    using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

    // Reads the process environment and /proc/self/exe unless told otherwise.
    Folders();

    // Persistent data (stored settings, files the game writes): an explicit folder (--data-dir),
    // else $XDG_DATA_HOME/aerodrome, else ~/.local/share/aerodrome.
    std::filesystem::path DataFolder() const override;
    void SetDataFolder(const std::filesystem::path& folder) override { dataFolder = folder; }
    // Whether a data folder was given (runs do; tests that write no files leave it out).
    bool HasDataFolder() const override { return !dataFolder.empty(); }

    // Files that may be thrown away; inside the data folder unless set, so --data-dir isolates a run.
    std::filesystem::path CacheFolder() const override;
    void SetCacheFolder(const std::filesystem::path& folder) { cacheFolder = folder; }

    // The content tree: an explicit folder, else $AERODROME_CONTENT, else <exe dir>/../content,
    // else the source tree's content folder. Empty when none of them exists.
    std::filesystem::path ContentRoot() const override;
    void SetContentRoot(const std::filesystem::path& folder) override { contentRoot = folder; }

    // Bundles the game reads as its streaming assets.
    std::filesystem::path StreamingFolder() const override;

    void SetExecutablePath(const std::filesystem::path& path) { executablePath = path; }
    void SetEnvironment(EnvironmentLookup lookup) { environment = std::move(lookup); }
    // Stands in for the source tree's location, for tests.
    void SetSourceDir(const std::filesystem::path& folder) { sourceDir = folder; }

private:
    std::optional<std::string> Env(const std::string& name) const;

    std::filesystem::path dataFolder;
    std::filesystem::path cacheFolder;
    std::filesystem::path contentRoot;
    std::filesystem::path executablePath;
    std::filesystem::path sourceDir;
    EnvironmentLookup environment;
};

}  // namespace Engine
