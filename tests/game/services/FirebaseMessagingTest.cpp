/*
 * Checks the push messaging manager against a scripted Firebase SDK: topic subscriptions, the
 * filter that decides whether a message may open a link, and the handling of the registration
 * token. The fixture builds a runtime without a project, and Start adds the components and steps
 * frames until Firebase is ready. Tests set the SDK's script, call the manager or raise notices,
 * step the runtime so that results can arrive, then read the captured log, the stored settings and
 * the SDK's call records. Script values that affect start-up have to be set before Start.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/UrlOpener.h"
#include "engine/device/DeviceInfo.h"
#include "game/services/ClickLockManager.h"
#include "game/services/CrossPlatformManager.h"
#include "game/services/FirebaseManager.h"
#include "game/services/FirebaseMessagingManager.h"
#include "sdk/firebase/Firebase.h"
#include "tests/support/ReadyAnalytics.h"

using Sdk::Firebase::FirebaseMessage;
using Sdk::Firebase::TaskStatus;

namespace {

// Switches project loading off, so that a test works with the objects it creates itself.
Engine::RuntimeOptions NoProject() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    return o;
}

// Members are built in the order written, and that order matters: firebase is a reference into rt,
// and handle registers the sink made just above it. They are destroyed in reverse, so the handle
// goes before the sink pointer and the runtime.
struct MessagingTest : ::testing::Test {
    Engine::Runtime rt{NoProject()};
    Sdk::Firebase::Firebase& firebase = rt.System<Sdk::Firebase::Firebase>();
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    // Both pointers stay null until Start runs, so a test that acts earlier has to use the
    // manager's static functions.
    FirebaseMessagingManager* messaging = nullptr;
    ClickLockManager* overlay = nullptr;

    // Lines still reach the capturing sink with stderr off, which is what the log checks depend
    // on.
    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("start");
    }
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }

    // The store and overlay first, as the start scene has them.
    void Start(AndroidStoreKind store = AndroidStoreKind::GooglePlay,
               Engine::DevicePlatform platform = Engine::DevicePlatform::Android) {
        // The platform is applied before any component exists, so one that reads it while being
        // set up already sees the test's value.
        Engine::DeviceProfile profile;
        profile.platform = platform;
        rt.device().ApplyProfile(profile);
        rt.CreateGameObject("Store")->AddComponent<CrossPlatformManager>()->targetAndroidStore = store;
        overlay = rt.CreateGameObject("Overlay")->AddComponent<ClickLockManager>();
        Engine::GameObject* go = rt.CreateGameObject("Firebase");
        messaging = go->AddComponent<FirebaseMessagingManager>();
        messaging->allowedUrlHosts = {"play.google.com", "www.amazon.com"};
        messaging->allowedSenders = {"1234567890"};
        go->AddComponent<FirebaseManager>();
        // A failed ASSERT leaves only Start, not the test that called it, so later failures in the
        // same test may merely follow from this one.
        ASSERT_TRUE(rt.StepUntil([] { return FirebaseManager::IsInitialised(); }, 10));
        // Readiness triggers the topic subscription, whose result comes later. These extra frames
        // let it be logged and stored before the test goes on.
        rt.StepFrames(3);
    }
    bool Logged(const std::string& text) const { return sink->Contains(text); }
};

TEST_F(MessagingTest, SubscribesToTheTopicOnceReadyAndStoresTheState) {
    // Nothing is stored for the topic yet, and a missing state counts as subscribed.
    EXPECT_TRUE(FirebaseMessagingManager::IsSubscribed("REMOTE_CONFIG")) << "before any result";
    Start();
    EXPECT_TRUE(Logged("Subscribed to topic: REMOTE_CONFIG"));
    // The fallback of -1 tells a state that was not written apart from a stored 0, which means
    // unsubscribed.
    EXPECT_EQ(rt.settings().GetInt("firebase_messaging_state_REMOTE_CONFIG", -1), 1);
    EXPECT_EQ(rt.settings().GetInt("firebase_messaging_state_main", -1), 1);
    FirebaseMessagingManager::Unsubscribe("REMOTE_CONFIG");
    // The state changes when the SDK's result arrives, not when Unsubscribe is called, so frames
    // must pass before the checks.
    rt.StepFrames(2);
    EXPECT_TRUE(Logged("Unsubscribed from topic: REMOTE_CONFIG"));
    EXPECT_FALSE(FirebaseMessagingManager::IsSubscribed("REMOTE_CONFIG"));
}

// One scripted SDK result for a subscribe or unsubscribe call, with the traces it should leave in
// the log, the crash report and the settings.
struct TopicCase {
    bool subscribe;
    TaskStatus status;
    const char* error;
    const char* line;   // the log line
    const char* crash;  // the crash-report line; empty for none
    int stored;         // the stored state after it
};

TEST_F(MessagingTest, TopicResultsAreLoggedStoredAndReported) {
    const std::vector<TopicCase> cases = {
        {true, TaskStatus::Completed, "", "Subscribed to topic: NEWS", "", 1},
        {true, TaskStatus::Cancelled, "", "Failed to subscribe to topic: NEWS - Error: Cancelled", "Subscribe - Cancelled",
         0},
        {true, TaskStatus::Faulted, "quota", "Failed to subscribe to topic: NEWS - Error: Failed with error: quota",
         "Subscribe - Failed with error: quota", 0},
        {false, TaskStatus::Completed, "", "Unsubscribed from topic: NEWS", "", 0},
        {false, TaskStatus::Cancelled, "", "Failed to unsubscribe from topic: NEWS - Error: Cancelled",
         "Unsubscribe - Cancelled", 1},
        {false, TaskStatus::Faulted, "offline", "Failed to unsubscribe from topic: NEWS - Error: Failed with error: offline",
         "Unsubscribe - Failed with error: offline", 1},
    };
    Start();
    for (const TopicCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from the opposite of what it asks for, so success has to change the
        // value and failure has to leave it alone. An unsubscribe starts at 1: completed gives 0,
        // while cancelled or faulted keeps 1.
        rt.settings().SetInt("firebase_messaging_state_NEWS", c.subscribe ? 0 : 1);
        // The result arrives on a worker thread after two frames. The four frames stepped below
        // leave room to bring it back to the game thread.
        firebase.script.topic = {c.status, c.error, Sdk::Timing::AfterFrames(2), Sdk::Delivery::Worker};
        sink->Clear();
        if (c.subscribe)
            FirebaseMessagingManager::Subscribe("NEWS");
        else
            FirebaseMessagingManager::Unsubscribe("NEWS");
        rt.StepFrames(4);
        EXPECT_TRUE(Logged(c.line));
        EXPECT_EQ(rt.settings().GetInt("firebase_messaging_state_NEWS", -1), c.stored);
        // Only the sink is cleared between cases, not these records. The four crash texts all
        // differ, so a record from an earlier case can't satisfy a later one.
        bool crashed = false;
        for (const auto& r : rt.System<Sdk::SdkLog>().Records())
            if (r.call == "Crashlytics.Log" && r.args["message"] == c.crash) crashed = true;
        EXPECT_EQ(crashed, std::string(c.crash).size() > 0);
    }
}

TEST_F(MessagingTest, ASubscribeBeforeReadinessWaitsForIt) {
    // A check of five frames leaves a real gap before readiness, yet ends within the limit of 10
    // that Start gives StepUntil.
    firebase.script.checkTiming = Sdk::Timing::AfterFrames(5);
    // No manager exists at this point, so the request has to be kept outside any instance until
    // Firebase is ready.
    FirebaseMessagingManager::Subscribe("EARLY");
    Start();
    std::vector<std::string> topics;
    for (const auto& r : rt.System<Sdk::SdkLog>().Records())
        if (r.call == "Messaging.Subscribe") topics.push_back(r.args["topic"]);
    EXPECT_EQ(topics, (std::vector<std::string>{"REMOTE_CONFIG", "EARLY"})) << "the topic at once, then the queue";
}

// One message as the SDK would deliver it, the store and platform it arrives on, and whether it
// should make the app quit to open its link.
struct MessageCase {
    const char* what;
    bool opened;
    std::string from;
    std::map<std::string, std::string> data;
    AndroidStoreKind store;
    Engine::DevicePlatform platform;
    std::string outcome;  // the start of the last line logged
    bool quits;
};

TEST_F(MessagingTest, OnlyTrayOpenedMessagesOfThisStoreAndATrustedSenderAct) {
    using P = Engine::DevicePlatform;
    // This sender isn't in allowedSenders, yet the cases below act on it, so the topic counts as a
    // known sender without being listed.
    const std::string topic = "/topics/REMOTE_CONFIG";
    const std::string play = "https://play.google.com/store/apps/details?id=com.x";
    // Each rejected case has one thing wrong, so the last log line shows which check stopped it.
    // In "user part" the real host is what follows the @, evil.example, and the listed name before
    // it doesn't count. On Google Play a store value of "amazon" is still accepted, while on
    // Amazon the value "googleplay" is refused and "ALL" passes.
    const std::vector<MessageCase> cases = {
        {"in front", false, topic, {{"url", play}}, AndroidStoreKind::GooglePlay, P::Android,
         "Message wasn't opened via system tray.. ignoring", false},
        {"unknown sender", true, "999", {{"store", "ALL"}, {"url", play}}, AndroidStoreKind::GooglePlay, P::Android,
         "Message sender is not one this app follows, ignoring..", false},
        {"configured sender", true, "1234567890", {{"url", play}}, AndroidStoreKind::GooglePlay, P::Android,
         "Message opening url: " + play, true},
        {"google play takes any store", true, topic, {{"store", "amazon"}, {"url", play}}, AndroidStoreKind::GooglePlay,
         P::Android, "Message opening url: " + play, true},
        {"amazon, all in capitals", true, topic, {{"store", "ALL"}, {"url", "https://www.amazon.com/dp/B0"}},
         AndroidStoreKind::AmazonAppStore, P::Android, "Message opening url: https://www.amazon.com/dp/B0", true},
        {"amazon, for google play", true, topic, {{"store", "googleplay"}, {"url", play}},
         AndroidStoreKind::AmazonAppStore, P::Android, "Message not targeting this store, ignoring..", false},
        {"desktop, no store", true, topic, {{"url", play}}, AndroidStoreKind::GooglePlay, P::Desktop,
         "Message not targeting this store, ignoring..", false},
        {"unlisted host", true, topic, {{"url", "https://evil.example/x"}}, AndroidStoreKind::GooglePlay, P::Android,
         "Message url rejected: https://evil.example/x", false},
        {"user part", true, topic, {{"url", "https://play.google.com@evil.example/x"}}, AndroidStoreKind::GooglePlay,
         P::Android, "Message url rejected", false},
        {"store scheme", true, topic, {{"url", "market://details?id=x"}}, AndroidStoreKind::GooglePlay, P::Android,
         "Message url rejected", false},
        {"plain http", true, topic, {{"url", "http://www.amazon.com:80/x"}}, AndroidStoreKind::GooglePlay, P::Android,
         "Message opening url: http://www.amazon.com:80/x", true},
        {"no url", true, topic, {{"b", "2"}, {"a", "1"}}, AndroidStoreKind::GooglePlay, P::Android,
         "Data dump: KEY[b] VALUE[2]", false},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted message asks the app to quit, so each case has its own runtime and no quit
        // request, click lock or pending link carries over.
        Engine::Runtime fresh{NoProject()};
        auto localSink = std::make_shared<Engine::CapturingLogSink>();
        Engine::Log::SinkHandle localHandle{localSink};
        fresh.CreateScene("start");
        // From here the member sink is this case's own, and localSink holds the fixture's until
        // the swap back at the end of the loop body.
        std::swap(sink, localSink);
        Engine::DeviceProfile profile;
        profile.platform = c.platform;
        fresh.device().ApplyProfile(profile);
        fresh.CreateGameObject("Store")->AddComponent<CrossPlatformManager>()->targetAndroidStore = c.store;
        auto* lock = fresh.CreateGameObject("Overlay")->AddComponent<ClickLockManager>();
        Engine::GameObject* go = fresh.CreateGameObject("Firebase");
        auto* manager = go->AddComponent<FirebaseMessagingManager>();
        manager->allowedUrlHosts = {"play.google.com", "www.amazon.com"};
        manager->allowedSenders = {"1234567890"};
        go->AddComponent<FirebaseManager>();
        fresh.StepFrames(4);
        // Raised on the game thread, the message is handled within this call, so the checks follow
        // without another step.
        fresh.System<Sdk::Firebase::Firebase>().RaiseMessage(FirebaseMessage{c.from, c.opened, c.data});
        // A position of 0 means the line starts with the outcome, so a case may give just the
        // opening words.
        EXPECT_TRUE(sink->Records().back().text.find(c.outcome) == 0) << sink->Records().back().text;
        EXPECT_EQ(fresh.quitRequested(), c.quits);
        EXPECT_EQ(lock->activeClickLockCount(), c.quits ? 1 : 0);
        if (c.quits) {
            EXPECT_EQ(lock->activeClickLocks.back().centerTextString, "Launching App Store");
        }
        // The data is a std::map, so the dump runs in key order whatever the order in the case.
        // KEY[a] comes first and KEY[b] is the last line, which the outcome check above has
        // matched.
        if (std::string(c.what) == "no url") {
            EXPECT_TRUE(sink->Contains("Message didn't have url data set!"));
            EXPECT_TRUE(sink->Contains("Data dump: KEY[a] VALUE[1]"));
        }
        std::vector<std::string> opened;
        const std::vector<std::string> none;
        // The launcher is set after the message was handled and just before Shutdown, so what it
        // records is what the shutdown opens.
        Engine::UrlOpener::SetLauncher([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // Copied now so that the check after Shutdown doesn't have to read the manager.
        std::string pending = manager->pendingURL;
        fresh.Shutdown();
        EXPECT_EQ(opened, c.quits ? std::vector<std::string>{pending} : none)
            << "the link opens in the quitting notice";
        std::swap(sink, localSink);
    }
}

TEST_F(MessagingTest, ANoticeFromAnotherThreadIsHandledOnTheGameThread) {
    // Without a scripted token none arrives during Start, so the empty registrationToken checked
    // below is meaningful.
    firebase.script.token.reset();
    Start();
    std::thread sender([&] {
        firebase.RaiseMessage(FirebaseMessage{"/topics/REMOTE_CONFIG", false, {}});
        firebase.RaiseToken("token-from-elsewhere");
    });
    // Joining first means both notices have been raised before the checks. No frame has run since,
    // so neither may have been handled yet.
    sender.join();
    EXPECT_FALSE(sink->Contains("Received message from")) << "nothing runs off the game thread";
    EXPECT_EQ(messaging->registrationToken, "");
    rt.Step();
    auto records = sink->Records();
    auto it = std::find_if(records.begin(), records.end(),
                           [](const Engine::LogRecord& r) { return r.text == "Received message from /topics/REMOTE_CONFIG"; });
    // The search result is dereferenced next, so a missing line has to end the test here.
    ASSERT_NE(it, records.end());
    // Each log record keeps the thread that wrote it. The test's own thread steps the runtime, so
    // it is the game thread.
    EXPECT_EQ(it->thread, std::this_thread::get_id());
    EXPECT_EQ(messaging->registrationToken, "token-from-elsewhere");
}

TEST_F(MessagingTest, TheTokenIsNeverWrittenOut) {
    Start();
    firebase.RaiseToken("secret-device-token-42");
    EXPECT_EQ(messaging->registrationToken, "secret-device-token-42");
    EXPECT_TRUE(sink->Contains("Received a messaging registration token"));
    for (const auto& r : sink->Records()) EXPECT_EQ(r.text.find("secret-device-token-42"), std::string::npos) << r.text;
    // Dumping the arguments searches the whole of each SDK record, whichever field the token might
    // appear in.
    for (const auto& r : rt.System<Sdk::SdkLog>().Records())
        EXPECT_EQ(r.args.dump().find("secret-device-token-42"), std::string::npos) << r.call;
}

TEST_F(MessagingTest, ScriptedNoticesComeOnTheThreadTheScriptPicks) {
    firebase.script.messages = {
        {FirebaseMessage{"/topics/REMOTE_CONFIG", false, {}}, Sdk::Timing::AfterFrames(2), Sdk::Delivery::Worker},
        {FirebaseMessage{"1234567890", false, {}}, Sdk::Timing::AfterFrames(3), Sdk::Delivery::GameThread}};
    Start();
    rt.StepFrames(5);
    std::vector<bool> onGame;
    for (const auto& r : rt.System<Sdk::SdkLog>().Records())
        if (r.call == "Messaging.MessageReceived") onGame.push_back(r.onGameThread);
    // These records note the thread on which the SDK raised each notice, so the worker's message
    // gives false and comes first, at two frames against three. The manager logs both messages
    // either way.
    EXPECT_EQ(onGame, (std::vector<bool>{false, true}));
    EXPECT_TRUE(sink->Contains("Received message from 1234567890"));
    EXPECT_TRUE(sink->Contains("Received message from /topics/REMOTE_CONFIG"));
}

}  // namespace
