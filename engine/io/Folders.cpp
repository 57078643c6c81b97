/*
 * Works out where data, cache and content live. An explicitly set folder wins, and data and
 * content then try environment variables before their fallbacks. Results are not cached, so a
 * later setter call takes effect on the next lookup, also for the cache and streaming folders
 * derived from them.
 */
#include "engine/io/Folders.h"

#include <cstdlib>
#include <memory>
#include <system_error>

#include "engine/core/RuntimeDefaults.h"

namespace Engine {
namespace fs = std::filesystem;

Folders::Folders() {
    environment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    std::error_code ec;
    // If the link cannot be read the path stays empty, and ContentRoot skips the step beside the
    // executable.
    executablePath = fs::read_symlink("/proc/self/exe", ec);
#ifdef AERODROME_SOURCE_DIR
    sourceDir = AERODROME_SOURCE_DIR;
#endif
}

std::optional<std::string> Folders::Env(const std::string& name) const {
    if (!environment) return std::nullopt;
    auto value = environment(name);
    // A variable set to an empty string counts as unset.
    if (value && value->empty()) return std::nullopt;
    return value;
}

fs::path Folders::DataFolder() const {
    if (!dataFolder.empty()) return dataFolder;
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    if (auto xdg = Env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg) / "aerodrome";
    if (auto home = Env("HOME")) return fs::path(*home) / ".local" / "share" / "aerodrome";
    return fs::current_path() / ".aerodrome";
}

fs::path Folders::CacheFolder() const {
    if (!cacheFolder.empty()) return cacheFolder;
    return DataFolder() / "cache";
}

fs::path Folders::ContentRoot() const {
    if (!contentRoot.empty()) return contentRoot;
    // A set variable is taken as meant, so a wrong value fails loudly instead of falling back.
    if (auto env = Env("AERODROME_CONTENT")) return fs::path(*env);
    std::error_code ec;
    if (!executablePath.empty()) {
        // For /opt/game/bin/run this is /opt/game/bin/../content, which is returned as
        // /opt/game/content if no symlinks are involved.
        fs::path beside = executablePath.parent_path() / ".." / "content";
        if (fs::is_directory(beside, ec)) return fs::weakly_canonical(beside, ec);
    }
    if (!sourceDir.empty()) {
        fs::path source = sourceDir / "content";
        if (fs::is_directory(source, ec)) return source;
    }
    return {};
}

fs::path Folders::StreamingFolder() const {
    fs::path root = ContentRoot();
    // Without this check the result would be the relative path "streaming", looked up in the
    // working directory.
    if (root.empty()) return {};
    return root / "streaming";
}

namespace {
// The variable exists for its initializer, which registers the factory during static
// initialization.
[[maybe_unused]] const bool registered = RuntimeDefaults::SetFolders([] { return std::make_unique<Folders>(); });
}  // namespace

}  // namespace Engine
