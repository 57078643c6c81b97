/*
 * Checks how the Firebase manager starts: the dependency check, the notices it sends, the
 * installation id, the order in which dependent managers act, and the stored user id. Tests create
 * a runtime, script the SDK, subscribe to the notices, and only then add the manager and step
 * frames, because the outcome arrives over several frames. A start-up that fails still sends the
 * "done" notice, while "ready" follows it only on success.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/MemorySettingsStore.h"
#include "game/services/CrossPlatformManager.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/FirebaseManager.h"
#include "game/services/FirebaseMessagingManager.h"
#include "sdk/firebase/Firebase.h"

namespace {

// Two runtimes given the same map see the same stored settings, which is how a second launch of
// the game is played out.
Engine::RuntimeOptions Options(std::shared_ptr<Engine::MemorySettingsStore::Map> stored = nullptr) {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    o.settings = std::make_unique<Engine::MemorySettingsStore>(std::move(stored));
    return o;
}

// The fixture holds no runtime, since each test or case builds its own and has to script it before
// the manager is added. The sink spans them all, so loops clear it for each case.
struct StartupTest : ::testing::Test {
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    void SetUp() override { Engine::Log::SetStderrEnabled(false); }
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }

    // Compares the whole text, so a check for 1 fails both when the line is logged twice and when
    // its wording differs.
    size_t Lines(const std::string& text) const {
        size_t n = 0;
        for (const auto& r : sink->Records()) n += r.text == text ? 1 : 0;
        return n;
    }
};

struct StatusCase {
    // A plain int, so that a case can use a number such as 99 that has no message of its own. It
    // still ends the start-up as not ready, but logs no error.
    int status;
    const char* error;  // the one error line; empty for none
};

TEST_F(StartupTest, EachDependencyStatusEndsTheStartUpOnceAndOnlyZeroIsReady) {
    const std::vector<StatusCase> cases = {
        {0, ""},
        {1, "Google Play Services is disabled! Unable to initialise Firebase."},
        {2, "Invalid Google Play Services setup! Unable to initialise Firebase."},
        {3, "Google Play Services not installed! Unable to initialise Firebase."},
        {4, "Google Play Services permission error! Unable to initialise Firebase."},
        {5, "Google Play Services update required! Unable to initialise Firebase."},
        {6, "Google Play Services is currently updating! Unable to initialise Firebase."},
        {7, "Unknown Google Play Services error! Unable to initialise Firebase."},
        {99, ""},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        sink->Clear();
        Engine::Runtime rt{Options()};
        rt.CreateScene("start");
        // Set before the manager exists, so that its dependency check reads this case's status.
        rt.System<Sdk::Firebase::Firebase>().script.status = c.status;
        std::vector<std::string> notices;
        // Subscribed ahead of the manager so that neither notice can be missed. Both go into one
        // list, which makes their order part of the check.
        FirebaseManager::OnFirebaseInitialisationDone().Subscribe([&] { notices.push_back("done"); });
        FirebaseManager::OnFirebaseInitialised().Subscribe([&] { notices.push_back("ready"); });
        auto* manager = rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
        rt.StepFrames(6);
        EXPECT_EQ(FirebaseManager::IsInitialised(), c.status == 0);
        EXPECT_EQ(manager->app() != nullptr, c.status == 0);
        // With status 0 the list is "done", then "ready". With 5, for example, it is just "done",
        // and one error line is logged.
        const std::vector<std::string> expected =
            c.status == 0 ? std::vector<std::string>{"done", "ready"} : std::vector<std::string>{"done"};
        EXPECT_EQ(notices, expected);
        // Counts every error-level line, so an extra error with different wording fails as well.
        EXPECT_EQ(sink->Count(Engine::LogLevel::Error), std::string(c.error).empty() ? 0u : 1u);
        if (!std::string(c.error).empty()) {
            EXPECT_EQ(Lines(c.error), 1u);
        }
        if (c.status == 0) {
            EXPECT_EQ(Lines("Firebase initialised successfully! Instance id: fDesktopInstall0000000"), 1u);
            EXPECT_EQ(manager->instanceId(), "fDesktopInstall0000000");
        }
    }
}

TEST_F(StartupTest, AThrowingStartEndsTheStartUpWithItsMessage) {
    Engine::Runtime rt{Options()};
    rt.CreateScene("start");
    // The scripted exception must not escape the frame step. Its text ends up after the dash in
    // the logged line.
    rt.System<Sdk::Firebase::Firebase>().script.throwOnStart = "no services here";
    int done = 0;
    FirebaseManager::OnFirebaseInitialisationDone().Subscribe([&] { ++done; });
    rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
    rt.StepFrames(5);
    EXPECT_EQ(Lines("Failed to initialise firebase - no services here"), 1u);
    // Code that waits for the end of start-up relies on this notice, so a throw has to send it
    // too, and just once.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(FirebaseManager::IsInitialised());
}

// One way of failing to get the installation id: no instance at all, or an instance that reports
// the fault text.
struct InstallationsCase {
    bool present;
    std::optional<std::string> fault;
    const char* line;
};

TEST_F(StartupTest, InstallationFailuresAreLoggedAndFirebaseStaysReady) {
    const std::vector<InstallationsCase> cases = {
        {false, std::nullopt, "Firebase installations instance was null! Failed to get instance id"},
        {true, "Installations unavailable",
         "Failed to get instance id, your device may not support firebase - Installations unavailable"},
    };
    for (const InstallationsCase& c : cases) {
        SCOPED_TRACE(c.line);
        sink->Clear();
        Engine::Runtime rt{Options()};
        rt.CreateScene("start");
        auto& script = rt.System<Sdk::Firebase::Firebase>().script;
        script.hasInstallations = c.present;
        script.installationFault = c.fault;
        auto* manager = rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
        rt.StepFrames(5);
        EXPECT_TRUE(FirebaseManager::IsInitialised());
        EXPECT_EQ(Lines(c.line), 1u);
        // Firebase is usable without the id, so a failure leaves the id empty and doesn't undo
        // readiness.
        EXPECT_EQ(manager->instanceId(), "");
    }
}

TEST_F(StartupTest, ReadyListenersRunInCreationOrderAfterTheDoneNotice) {
    Engine::Runtime rt{Options()};
    rt.CreateScene("start");
    auto& firebase = rt.System<Sdk::Firebase::Firebase>();
    auto* manager = rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
    // Set after the component is added but before the first step, which is early enough: the SDK's
    // first record below carries the level "verbose".
    manager->debugMode = true;
    // No frame has run yet, so adding the manager is enough to create both of these.
    EXPECT_NE(manager->analyticsManager(), nullptr);
    EXPECT_NE(manager->messagingManager(), nullptr);
    EXPECT_EQ(manager->analyticsManager()->gameObject(), manager->gameObject());
    rt.StepFrames(5);
    std::vector<std::string> calls;
    // Calls made off the game thread are left out, as the expected order is that of the game
    // thread.
    for (const auto& r : rt.System<Sdk::SdkLog>().Records())
        if (r.sdk == "firebase" && r.onGameThread) calls.push_back(r.call);
    // Analytics (user id, "app_open"), then messaging (its listeners, the topic), then the manager.
    std::vector<std::string> expected = {"SetLogLevel",
                                         "CheckAndFixDependenciesAsync",
                                         "Analytics.SetUserId",
                                         "Crashlytics.SetUserId",
                                         "Analytics.LogEvent",
                                         "Messaging.TokenReceived.subscribe",
                                         "Messaging.MessageReceived.subscribe",
                                         "Messaging.Subscribe"};
    // Guards the iterator range below, which would run past the end if fewer calls had been made.
    // Only the opening calls are compared, so further ones may follow.
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(Lines("Firebase initialised, invoking queued functions.."), 1u);
    EXPECT_EQ(firebase.Records().Records().front().args["level"], "verbose");
}

TEST_F(StartupTest, TheUserIdIsMadeOnTheFirstRunAndKept) {
    // Held by the test, so the settings outlive the first runtime, which is destroyed at the end
    // of the inner block before the second one starts.
    auto stored = std::make_shared<Engine::MemorySettingsStore::Map>();
    std::string first;
    {
        Engine::Runtime rt{Options(stored)};
        rt.CreateScene("start");
        auto* manager = rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
        first = manager->persistantUserId();
        EXPECT_TRUE(manager->isFirstSession());
        // The form of a random (version 4) UUID in lower case: the third group starts with 4 and
        // the fourth with 8, 9, a or b.
        EXPECT_TRUE(std::regex_match(first, std::regex("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")));
        // Already stored although no frame has been stepped, so the id would survive a run that
        // ends at once.
        EXPECT_EQ(rt.settings().GetString("firebase_user_id"), first);
    }
    Engine::Runtime rt{Options(stored)};
    rt.CreateScene("start");
    auto* manager = rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
    EXPECT_FALSE(manager->isFirstSession());
    EXPECT_EQ(manager->persistantUserId(), first);
}

TEST_F(StartupTest, IdentifierAndTimestampHelpers) {
    Engine::Runtime rt{Options()};
    rt.CreateScene("start");
    auto* manager = rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
    manager->uniqueGameIdentifier = "net.example.flight";
    // The path form turns dots into underscores, while the package name keeps them.
    EXPECT_EQ(manager->GetPathFriendlyIdentifier(), "net_example_flight");
    EXPECT_EQ(CrossPlatformManager::GetUniversalPackageName(), "net.example.flight");
    using namespace std::chrono;
    // The clock may tick during the test, so the stamp is checked to lie between two readings in
    // whole seconds and not to equal one.
    int64_t before = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    int64_t stamp = manager->GetTimestamp();
    int64_t after = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    auto* second = rt.CreateGameObject("Firebase 2")->AddComponent<FirebaseManager>();
    EXPECT_EQ(FirebaseManager::instance(), manager) << "the first one stays registered";
    // The second manager already has an analytics component on its object, so the helper has to
    // return that one and not add another.
    EXPECT_EQ(FirebaseManager::AddComponentIfNotAlreadyAdded<FirebaseAnalyticsManager>(second->gameObject()),
              second->analyticsManager());
}

}  // namespace
