/*
 * Checks how the store service picks the active store from the configured Android target, turns
 * store kinds into display names, and reports start-up through static events, the log and
 * analytics. Every test gets a fresh runtime that loads no project, so the managers in play are
 * the ones a test adds through Make. Most questions are put to static functions that answer for
 * the current instance or give a fallback. Start-up runs on a stepped frame, so subscriptions have
 * to be in place before the step.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/services/CrossPlatformManager.h"
#include "tests/support/ReadyAnalytics.h"

namespace {

struct CrossPlatformManagerTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    // Built from sink, so it must stay declared after it: members are initialised in declaration
    // order and destroyed in reverse.
    Engine::Log::SinkHandle handle{sink};

    // The target is assigned after AddComponent returns, so anything that runs during the add
    // still sees the component's default. The tests rely on the store being worked out later, when
    // it is asked for or on a frame.
    CrossPlatformManager* Make(AndroidStoreKind target) {
        auto* manager = rt.CreateGameObject("Store")->AddComponent<CrossPlatformManager>();
        manager->targetAndroidStore = target;
        return manager;
    }
};

// The name becomes the test's suffix, so it must be unique and use only letters, digits and
// underscores.
struct StoreCase {
    const char* name;
    AndroidStoreKind target;
    StoreKind active;
    const char* clean;
};

class ActiveStoreTest : public CrossPlatformManagerTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(ActiveStoreTest, OnlyAmazonSelectsAmazon) {
    rt.CreateScene("main");
    Make(GetParam().target);
    EXPECT_EQ(CrossPlatformManager::GetActiveStore(), GetParam().active);
    EXPECT_EQ(CrossPlatformManager::GetCleanStoreName(true), GetParam().clean);
}

// Only AmazonAppStore moves the result away from Google Play; NotSpecified and the cast value 2
// both fall back to it.
INSTANTIATE_TEST_SUITE_P(
    Targets, ActiveStoreTest,
    ::testing::Values(
        StoreCase{"google_play", AndroidStoreKind::GooglePlay, StoreKind::GooglePlay, "Google Play Store"},
        StoreCase{"amazon", AndroidStoreKind::AmazonAppStore, StoreKind::AmazonAppStore, "Amazon App Store"},
        StoreCase{"not_specified", AndroidStoreKind::NotSpecified, StoreKind::GooglePlay, "Google Play Store"},
        StoreCase{"further_channel", static_cast<AndroidStoreKind>(2), StoreKind::GooglePlay, "Google Play Store"}),
    [](const auto& info) { return std::string(info.param.name); });

// Also requires that an instance does not outlive the runtime of an earlier test in the same
// process.
TEST_F(CrossPlatformManagerTest, WithoutAManagerTheStoreIsGooglePlay) {
    EXPECT_EQ(CrossPlatformManager::instance(), nullptr);
    EXPECT_EQ(CrossPlatformManager::GetActiveStore(), StoreKind::GooglePlay);
    EXPECT_EQ(CrossPlatformManager::GetUniversalPackageName(), "");
}

// The flag matters for a kind without a display name: NotSpecified gives the generic "App Store"
// with true and its own name, recased, with false. A value outside the enumeration, such as 7, is
// printed as its number.
TEST_F(CrossPlatformManagerTest, CleanNamesOfKindsWithoutOne) {
    EXPECT_EQ(CrossPlatformManager::CleanStoreName(StoreKind::NotSpecified, true), "App Store");
    EXPECT_EQ(CrossPlatformManager::CleanStoreName(StoreKind::NotSpecified, false), "Notspecified");
    EXPECT_EQ(CrossPlatformManager::CleanStoreName(static_cast<StoreKind>(7), false), "7");
    EXPECT_EQ(CrossPlatformManager::CleanStoreName(StoreKind::WinRT, false), "Windows Store");
    EXPECT_EQ(CrossPlatformManager::CleanStoreName(StoreKind::AppleAppStore, true), "Apple App Store");
}

// The second manager neither replaces the instance nor changes the store, although its own target
// differs.
TEST_F(CrossPlatformManagerTest, FirstManagerStays) {
    rt.CreateScene("main");
    auto* first = Make(AndroidStoreKind::AmazonAppStore);
    Make(AndroidStoreKind::GooglePlay);
    EXPECT_EQ(CrossPlatformManager::instance(), first);
    EXPECT_EQ(CrossPlatformManager::GetActiveStore(), StoreKind::AmazonAppStore);
}

TEST_F(CrossPlatformManagerTest, FirstFrameAnnouncesTheStoreOnce) {
    rt.CreateScene("main");
    TestSupport::MakeFirebaseReady(rt);
    auto* manager = Make(AndroidStoreKind::AmazonAppStore);
    std::vector<std::string> order;
    CrossPlatformManager::OnStoreInitializeSuccessful().Subscribe([&] { order.push_back("successful"); });
    CrossPlatformManager::OnStoreInitializeFinished().Subscribe([&] { order.push_back("finished"); });
    EXPECT_FALSE(manager->hasInitialized());
    rt.Step();
    EXPECT_TRUE(manager->hasInitialized());
    EXPECT_EQ(order, (std::vector<std::string>{"successful", "finished"}));

    // A subscriber that arrives after the announcement gets no replay, and thirty more frames do
    // not raise either event again.
    int late = 0;
    CrossPlatformManager::OnStoreInitializeFinished().Subscribe([&] { ++late; });
    rt.StepFrames(30);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(order.size(), 2u);

    std::vector<TestSupport::SentAnalytics> sent;
    for (const auto& s : TestSupport::AnalyticsSent(rt))
        if (s.name == "app_store") sent.push_back(s);
    // The store is reported twice, as an event and as a user property. The assertion is fatal
    // because the lines below index both entries.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].call, "Analytics.LogEvent");
    EXPECT_EQ(sent[0].name, "app_store");
    EXPECT_EQ(sent[0].parameter, "type");
    EXPECT_EQ(sent[0].text, "amazonappstore");
    EXPECT_EQ(sent[1].call, "Analytics.SetUserProperty");
    EXPECT_EQ(sent[1].name, "app_store");
    EXPECT_EQ(sent[1].text, "amazonappstore");
}

// The handler is called directly and no frame is stepped, so both notices and the log line must
// come from the call itself. Finished follows a failure just as it follows a success.
TEST_F(CrossPlatformManagerTest, FailureNoticeLogsAndFinishes) {
    rt.CreateScene("main");
    auto* manager = Make(AndroidStoreKind::GooglePlay);
    std::vector<std::string> order;
    CrossPlatformManager::OnStoreInitializeFailed().Subscribe(
        [&](const std::string& e) { order.push_back("failed " + e); });
    CrossPlatformManager::OnStoreInitializeFinished().Subscribe([&] { order.push_back("finished"); });
    manager->OnInitializeFailed("no store");
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Store Initialization Failed - no store"));
    EXPECT_EQ(order, (std::vector<std::string>{"failed no store", "finished"}));
}

}  // namespace
