/*
 * Checks the include lines of the source tree against the library graph declared in
 * CMakeLists.txt. The constructor turns that graph into reach, a map from each library's folder to
 * all folders it may include, directly or through other libraries. Check then collects the
 * includes of every source file under the top folders and judges each one, first by the
 * wrapped-library rule and then by reach. Faults in the graph are kept apart from include
 * violations, so a caller has to look at both.
 */
#include "tests/layering/IncludeChecker.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace Layering {
namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool IsHeader(const fs::path& file) { return file.extension() == ".h" || file.extension() == ".hpp"; }

bool IsSource(const fs::path& file) { return IsHeader(file) || file.extension() == ".cpp"; }

// A file that cannot be opened gives an empty string, which ReadGraph then reports as a graph
// without libraries.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string IncludeViolation::ToString() const {
    return file + ":" + std::to_string(line) + ": includes " + include + ": " + reason;
}

IncludeChecker::IncludeChecker(fs::path root) : root(std::move(root)) { ReadGraph(); }

// Matches by folder or name prefix first-hand from the include text, so it works whether or not
// the library is installed.
bool IncludeChecker::IsWrappedLibraryHeader(const std::string& include) {
    static const std::vector<std::string> prefixes = {
        "BulletCollision/", "BulletDynamics/", "BulletSoftBody/", "LinearMath/", "bullet/",  // Bullet
        "SDL2/", "SDL_",                                                                      // SDL2
        "GL/", "GLES2/", "GLES3/", "EGL/", "KHR/",                                            // GL
        "AL/",                                                                                // OpenAL
        "curl/",                                                                              // libcurl
        "libpng",                                                                             // libpng
    };
    static const std::set<std::string> names = {
        "btBulletCollisionCommon.h", "btBulletDynamicsCommon.h", "sqlite3.h", "sqlite3ext.h", "SDL.h",
        "al.h", "alc.h", "alext.h", "png.h", "pngconf.h",
    };
    if (names.count(include) != 0) return true;
    for (const std::string& prefix : prefixes)
        if (StartsWith(include, prefix)) return true;
    return false;
}

// Works in two passes: all declarations are read first, then each library's dependencies are
// followed. A library may therefore depend on one declared further down.
void IncludeChecker::ReadGraph() {
    std::string text = ReadFile(root / "CMakeLists.txt");
    std::map<std::string, std::string> folderOf;
    std::map<std::string, std::vector<std::string>> depends;
    // Takes everything up to the first closing bracket, line breaks included, so a call may span
    // several lines but its arguments may not contain a bracket.
    static const std::regex call(R"(aero_library\(([^)]*)\))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        std::istringstream words((*it)[1].str());
        std::string name, folder, word;
        words >> name >> folder;
        bool inDepends = false;
        while (words >> word) {
            // Words between the folder and DEPENDS are skipped. "aero_library(aero_ui engine/ui
            // DEPENDS aero_core)" gives the name aero_ui, the folder engine/ui and one dependency.
            if (word == "DEPENDS") inDepends = true;
            else if (inDepends) depends[name].push_back(word);
        }
        folderOf[name] = folder;
    }
    if (folderOf.empty()) graphErrors.push_back("CMakeLists.txt declares no aero_library");
    for (const auto& entry : folderOf) {
        // Plain references, not a structured binding: clang 14 cannot capture bindings in the lambda below.
        const std::string& name = entry.first;
        const std::string& folder = entry.second;
        // Libraries already reached from this one. Following each only once keeps shared
        // dependencies cheap and ends the recursion on a cycle that does not pass through name.
        std::set<std::string> seen;
        std::function<void(const std::string&)> visit = [&](const std::string& library) {
            // The lookup adds an empty list for a library without dependencies. Map entries stay
            // in place when others are added, so the list an outer call is walking remains valid.
            for (const std::string& dep : depends[library]) {
                auto found = folderOf.find(dep);
                if (found == folderOf.end()) {
                    graphErrors.push_back(library + " depends on " + dep + ", which is no aero_library");
                    continue;
                }
                // A cycle back to the start is reported and not followed. With A and B depending
                // on each other, the walk from A and the walk from B each report it once.
                if (dep == name) {
                    graphErrors.push_back(name + " depends on itself through " + library);
                    continue;
                }
                if (seen.insert(dep).second) visit(dep);
            }
        };
        visit(name);
        // Two libraries declared for the same folder share one entry, which then holds what either
        // may include.
        std::set<std::string>& folders = reach[folder];
        folders.insert(folder);
        for (const std::string& dep : seen) folders.insert(folderOf[dep]);
    }
}

// The added slash stops "engine/core" from claiming "engine/corelib/X.h", and the longest match
// lets "game/ui" win over "game" when both are registered.
std::string IncludeChecker::FolderOf(const std::string& path) const {
    std::string best;
    for (const auto& [folder, ignored] : reach)
        if (StartsWith(path, folder + "/") && folder.size() > best.size()) best = folder;
    return best;
}

std::vector<IncludeChecker::Include> IncludeChecker::ReadIncludes(const fs::path& file) {
    // Anchored to the line start, so an include behind a line comment is not matched, while spaces
    // around the hash are allowed. Group 1 is the opening mark and group 2 the path.
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (std::regex_search(line, match, directive)) found.push_back({number, match[2].str(), match[1].str() == "<"});
    }
    return found;
}

std::vector<IncludeViolation> IncludeChecker::Check() const {
    struct Seen {
        std::string file;
        Include include;
    };
    std::vector<Seen> all;
    for (const char* top : {"engine", "game", "sdk"}) {
        // The directory iterator throws on a folder that does not exist, and a small test tree
        // need not have all three.
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            // Forward slashes on every platform, so that file names compare equal to include paths
            // and match the folder prefixes.
            std::string relative = fs::relative(entry.path(), root).generic_string();
            for (const Include& include : ReadIncludes(entry.path())) all.push_back({relative, include});
        }
    }
    // Directory iteration has no fixed order; sorting by file and line makes the report the same
    // on each run.
    std::sort(all.begin(), all.end(), [](const Seen& a, const Seen& b) {
        return a.file != b.file ? a.file < b.file : a.include.line < b.include.line;
    });

    // A header that only its own folder includes is private to that library.
    auto includedFromOutside = [&](const std::string& header) {
        std::string folder = FolderOf(header);
        for (const Seen& seen : all)
            if (seen.include.path == header && FolderOf(seen.file) != folder) return true;
        return false;
    };

    std::vector<IncludeViolation> violations;
    for (const Seen& seen : all) {
        const std::string& file = seen.file;
        const Include& include = seen.include;
        std::string shown = include.angled ? "<" + include.path + ">" : "\"" + include.path + "\"";
        // Judged before the quote style is looked at, since a wrapped header is off limits in
        // either style. In engine code, source files and headers under engine/backend may include
        // one, as may a header no other folder includes.
        if (IsWrappedLibraryHeader(include.path)) {
            bool engine = StartsWith(file, "engine/");
            if (!engine) {
                violations.push_back({file, include.line, shown, "game and SDK code never include a wrapped library's header"});
            } else if (IsHeader(file) && !StartsWith(file, "engine/backend/") && includedFromOutside(file)) {
                violations.push_back({file, include.line, shown,
                                      "a public engine header outside engine/backend includes a wrapped library's header"});
            }
            continue;
        }
        if (include.angled) continue;
        std::string from = FolderOf(file);
        std::string to = FolderOf(include.path);
        // A path outside every registered folder has no rule to be held to. This also covers a
        // quoted include written without its folder.
        if (from.empty() || to.empty()) continue;
        // Cannot throw: from is not empty here, and FolderOf returns only keys of reach.
        const std::set<std::string>& allowed = reach.at(from);
        if (allowed.count(to) == 0)
            violations.push_back({file, include.line, shown, from + " may not include " + to + " (its library does not depend on it)"});
    }
    return violations;
}

}  // namespace Layering
