/*
 * Filters links by scheme and hands accepted ones to a replaceable launcher function. OpenURL
 * drives the path: it records the link as requested, checks it, records it as opened and only then
 * calls the launcher, if one is set. Both lists and the launcher sit in RuntimeStatic storage,
 * reached through small accessor functions. LaunchDesktopOpener has the launcher's signature, so
 * it can be passed to SetLauncher, and it repeats the check because it can also be called
 * directly.
 */
#include "engine/core/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/StaticsRegistry.h"

extern char** environ;

namespace Engine {
namespace {

// The two lists have the same type, so these empty tags are what keeps their storage apart.
struct RequestedTag {};
struct OpenedTag {};
struct LauncherTag {};

std::vector<std::string>& RequestedList() { return RuntimeStatic<std::vector<std::string>, RequestedTag>(); }
std::vector<std::string>& OpenedList() { return RuntimeStatic<std::vector<std::string>, OpenedTag>(); }
UrlOpener::Launcher& CurrentLauncher() { return RuntimeStatic<UrlOpener::Launcher, LauncherTag>(); }

std::string Scheme(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

}  // namespace

bool UrlOpener::IsAllowed(const std::string& url) {
    if (url.empty() || url.front() == '-') return false;
    static const char* const schemes[] = {"http", "https", "market", "amzn", "itms-apps", "itms-appss"};
    std::string scheme = Scheme(url);
    return std::any_of(std::begin(schemes), std::end(schemes), [&](const char* s) { return scheme == s; });
}

bool UrlOpener::OpenURL(const std::string& url) {
    RequestedList().push_back(url);
    if (!IsAllowed(url)) {
        Log::Warning("Link not opened (only http, https and store links are): " + url);
        return false;
    }
    // Recorded before the launcher runs, so a link whose launcher fails still counts as opened.
    OpenedList().push_back(url);
    Log::Info("Opening link: " + url);
    const Launcher& launcher = CurrentLauncher();
    if (launcher && !launcher(url)) {
        Log::Error("The system's link opener failed for " + url);
        return false;
    }
    return true;
}

const std::vector<std::string>& UrlOpener::Requested() { return RequestedList(); }
const std::vector<std::string>& UrlOpener::Opened() { return OpenedList(); }

void UrlOpener::SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

bool UrlOpener::LaunchDesktopOpener(const std::string& url) {
    if (!IsAllowed(url)) return false;
    std::string program = "xdg-open";
    // argv needs writable strings, hence the local copies of the constant link and program name.
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so strerror takes this result and not errno.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error("Cannot start xdg-open: " + std::string(std::strerror(error)));
        return false;
    }
    // Reaped beside the game so no zombie is left; the opener returns quickly.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace Engine
