#pragma once
// Where a runtime keeps persistent data and cache and finds its content; engine/io provides the real one.
#include <filesystem>

namespace Engine {

class DataFolders {
public:
    virtual ~DataFolders() = default;

    virtual std::filesystem::path DataFolder() const = 0;
    virtual void SetDataFolder(const std::filesystem::path& folder) = 0;
    // Whether a data folder was given (runs do; tests that write no files leave it out).
    virtual bool HasDataFolder() const = 0;
    virtual std::filesystem::path CacheFolder() const = 0;
    // Empty when no content tree was found.
    virtual std::filesystem::path ContentRoot() const = 0;
    virtual void SetContentRoot(const std::filesystem::path& folder) = 0;
    virtual std::filesystem::path StreamingFolder() const = 0;
};

}  // namespace Engine
