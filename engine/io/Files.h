#pragma once
// File helpers that report why they failed and never throw.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class FileError { None, NotFound, AccessDenied, IoError };

struct FileResult {
    FileError error = FileError::None;
    std::string message;  // empty on success
    bool Ok() const { return error == FileError::None; }
};

struct FileReadResult : FileResult {
    std::string bytes;
};

class Files {
public:
    static bool Exists(const std::filesystem::path& path);
    static FileReadResult ReadAll(const std::filesystem::path& path);
    // Writes a temporary file beside the target, syncs it and renames it over the target, so readers
    // see either the old bytes or the new ones. Creates missing parent folders.
    static FileResult WriteAtomic(const std::filesystem::path& path, std::string_view bytes);
    // A file that is already gone counts as deleted.
    static FileResult Delete(const std::filesystem::path& path);
    // Regular files directly in the folder whose names start (or end) with the text, sorted by name.
    static std::vector<std::filesystem::path> ListWithPrefix(const std::filesystem::path& folder,
                                                             std::string_view prefix);
    static std::vector<std::filesystem::path> ListWithSuffix(const std::filesystem::path& folder,
                                                             std::string_view suffix);
    // The last piece without its final extension: "a/b/sky.day.png" gives "sky.day".
    static std::string Stem(const std::filesystem::path& path);
    // The text after the last separator, trailing separators ignored: "a/b/" gives "b".
    static std::string LastPathPiece(std::string_view path);
    // True when the path, with symlinks and ".." resolved, lies in the folder or is the folder.
    // A relative path is taken relative to the folder.
    static bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);
};

}  // namespace Engine
