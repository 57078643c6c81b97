#pragma once
// Reads files packaged with the app (the content tree stands in for the Android package's assets).
#include <filesystem>

#include "engine/io/Files.h"

namespace Engine {

class PackagedAssetReader {
public:
    explicit PackagedAssetReader(std::filesystem::path packageRoot) : root(std::move(packageRoot)) {}

    // A path outside the package reads as missing, as it would inside an installed app.
    FileReadResult Read(const std::filesystem::path& path) const;
    bool Exists(const std::filesystem::path& path) const;
    const std::filesystem::path& packageRoot() const { return root; }

private:
    std::filesystem::path root;
};

}  // namespace Engine
