/*
 * Checks which links UrlOpener passes on, what it records and logs about them, and what happens at
 * quit and on failure. Each test sets a launcher function that stands in for the system's opener,
 * so OpenURL opens nothing for real here.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/UrlOpener.h"

namespace {

Engine::RuntimeOptions NoProject() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    return o;
}

struct UrlCase {
    std::string url;
    bool opened;
};

TEST(UrlOpenerTest, OnlyWebAndStoreSchemesGoOnAndEveryRequestIsRecorded) {
    Engine::Runtime rt{NoProject()};
    auto sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    std::vector<std::string> launched;
    Engine::UrlOpener::SetLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    // The upper-case row shows that the scheme is compared without regard to case. A leading dash
    // is refused even when a web address follows it.
    const std::vector<UrlCase> cases = {
        {"https://play.google.com/store/apps/details?id=a", true},
        {"HTTP://example.org", true},
        {"market://details?id=a", true},
        {"amzn://apps/android?p=a", true},
        {"itms-apps://itunes.apple.com/app/id1", true},
        {"itms-appss://apps.apple.com/app/id1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://x#Intent;end", false},
        {"-https://example.org", false},
        {"--help", false},
        {"no scheme at all", false},
        {"", false},
    };
    // Every address, even the empty one, counts as a request in call order; only accepted ones are
    // also expected as opened and launched.
    std::vector<std::string> expectOpened;
    std::vector<std::string> expectRequested;
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Engine::UrlOpener::OpenURL(c.url), c.opened);
        expectRequested.push_back(c.url);
        if (c.opened) expectOpened.push_back(c.url);
    }
    EXPECT_EQ(Engine::UrlOpener::Requested(), expectRequested);
    EXPECT_EQ(Engine::UrlOpener::Opened(), expectOpened);
    EXPECT_EQ(launched, expectOpened);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "Link not opened (only http, https and store links are): file:///etc/passwd"));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Info, "Opening link: market://details?id=a"));
}

TEST(UrlOpenerTest, ALinkOpensFromTheQuittingNotice) {
    // Both locals stand outside the runtime's block because the callbacks write to them during
    // shutdown and they are read after the runtime is gone.
    std::vector<std::string> launched;
    bool quittingSeen = false;
    {
        Engine::Runtime rt{NoProject()};
        Engine::UrlOpener::SetLauncher([&](const std::string& url) {
            launched.push_back(url);
            return true;
        });
        rt.applicationQuitting.Subscribe([&] {
            quittingSeen = rt.isQuitting();
            Engine::UrlOpener::OpenURL("https://www.amazon.com/dp/x");
        });
        // Only notes the wish to quit. The quitting notice, and with it the link, comes with
        // Shutdown().
        rt.RequestQuit();
        EXPECT_TRUE(rt.quitRequested());
        EXPECT_TRUE(launched.empty()) << "nothing opens before the application quits";
        rt.Shutdown();
    }
    EXPECT_TRUE(quittingSeen);
    EXPECT_EQ(launched, std::vector<std::string>{"https://www.amazon.com/dp/x"});
}

TEST(UrlOpenerTest, AFailingOpenerIsReported) {
    Engine::Runtime rt{NoProject()};
    auto sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    // Keeps the expected error off the test output. The switch is static and outlives this test's
    // objects, so it is turned on again at the end.
    Engine::Log::SetStderrEnabled(false);
    Engine::UrlOpener::SetLauncher([](const std::string&) { return false; });
    // The launcher's false comes back as the result, although the address itself is acceptable.
    EXPECT_FALSE(Engine::UrlOpener::OpenURL("https://example.org"));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "The system's link opener failed for https://example.org"));
    // Called directly, past the scheme check of OpenURL, to show that the opener refuses a leading
    // dash by itself.
    EXPECT_FALSE(Engine::UrlOpener::LaunchDesktopOpener("-x")) << "never handed to the opener as an option";
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace
