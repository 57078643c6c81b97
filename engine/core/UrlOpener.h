#pragma once
// Opens links with the system's link opener: every link asked for is recorded and logged, and only links
// of the known web and store schemes go on. Works while the application is quitting.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class UrlOpener {
public:
    // Hands the link on when its scheme is http, https, market, amzn, itms-apps or itms-appss; false (with a
    // log line) for any other link, an empty one or one starting with "-".
    static bool OpenURL(const std::string& url);
    // Every link asked for this run, refused ones too, in order.
    static const std::vector<std::string>& Requested();
    // The links that went on.
    static const std::vector<std::string>& Opened();
    static bool IsAllowed(const std::string& url);

    // What opens an accepted link; none (headless runs, tests) only records it.
    using Launcher = std::function<bool(const std::string& url)>;
    static void SetLauncher(Launcher launcher);
    // The desktop's opener: xdg-open with the link as its only argument, started without a shell.
    static bool LaunchDesktopOpener(const std::string& url);
};

}  // namespace Engine
