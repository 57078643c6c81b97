#pragma once
// Finds includes that break the layers: a wrapped third-party header outside the library that wraps it,
// and a project folder reaching one its library does not depend on (the graph is read from CMakeLists.txt).
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Layering {

struct IncludeViolation {
    std::string file;  // relative to the checked root
    int line = 0;
    std::string include;
    std::string reason;

    std::string ToString() const;
};

class IncludeChecker {
public:
    // Reads the library graph from `root`/CMakeLists.txt.
    explicit IncludeChecker(std::filesystem::path root);

    std::vector<IncludeViolation> Check() const;

    // Folder (relative, such as "engine/core") to the folders its library may include, itself first.
    const std::map<std::string, std::set<std::string>>& Reach() const { return reach; }
    const std::vector<std::string>& GraphErrors() const { return graphErrors; }

    // Whether an include names a header of a wrapped library (Bullet, SQLite, SDL2, GL, OpenAL, libcurl, libpng).
    static bool IsWrappedLibraryHeader(const std::string& include);

private:
    struct Include {
        int line;
        std::string path;
        bool angled;
    };
    static std::vector<Include> ReadIncludes(const std::filesystem::path& file);
    // The registered folder holding `path` (the longest match), or empty.
    std::string FolderOf(const std::string& path) const;
    void ReadGraph();

    std::filesystem::path root;
    std::map<std::string, std::set<std::string>> reach;
    std::vector<std::string> graphErrors;
};

}  // namespace Layering
