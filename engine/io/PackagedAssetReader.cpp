/*
 * Serves reads and existence checks for paths that count as inside the root folder, resolving
 * relative ones against it. With an empty root every path is missing, whatever is on disk.
 */
#include "engine/io/PackagedAssetReader.h"

namespace Engine {

FileReadResult PackagedAssetReader::Read(const std::filesystem::path& path) const {
    if (root.empty() || !Files::IsInsideFolder(root, path)) {
        FileReadResult missing;
        missing.error = FileError::NotFound;
        missing.message = "No packaged asset at " + path.string();
        return missing;
    }
    return Files::ReadAll(path.is_absolute() ? path : root / path);
}

bool PackagedAssetReader::Exists(const std::filesystem::path& path) const {
    if (root.empty() || !Files::IsInsideFolder(root, path)) return false;
    return Files::Exists(path.is_absolute() ? path : root / path);
}

}  // namespace Engine
