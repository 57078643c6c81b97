/*
 * Checks the analytics wrapper by comparing what it was asked to do with the calls the Firebase
 * SDK recorded. Text is normalised and cut to a limit per kind, then sent at once when Firebase is
 * ready, queued while start-up is pending, or dropped after start-up has failed. The formatting
 * test needs no runtime; the others share a fixture with a runtime, a log sink and helpers that
 * read the recorded calls. Tests about queuing and failure script the SDK before adding the
 * manager, while the rest begin with a manager that is already ready.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/FirebaseManager.h"
#include "sdk/firebase/Firebase.h"
#include "tests/support/ReadyAnalytics.h"

using Format = FirebaseAnalyticsManager::FormatType;
using TestSupport::SentAnalytics;

namespace {

Engine::RuntimeOptions NoProject() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    return o;
}

struct FormatCase {
    std::string in;
    Format type;
    std::string out;
};

// The count is in copies of the unit, not bytes: 41 copies of a two-byte character make 82 bytes.
std::string Repeat(const std::string& unit, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
}

// Letters are lowered, and a space or bracket becomes one underscore each without merging, so " ("
// turns into two. A dot survives in values but not in names. The limits are 40 for event and
// parameter names, 100 for event values, 24 for user property names and 36 for their values; a
// type outside the enumeration, here 9, is cut at 24.
TEST(FixFormattingTest, NormalisesAndCutsToEachLimitInUtf16Units) {
    const std::string grin = "\xF0\x9F\x98\x80";          // U+1F600: two UTF-16 units
    const std::string deseretUpper = "\xF0\x90\x90\x80";  // U+10400
    const std::string deseretLower = "\xF0\x90\x90\xA8";  // U+10428
    // Most limits are tried at the exact length and one above it. For the two-unit character, 39
    // letters plus 2 units make 41, so it is dropped and 39 remain; 38 plus 2 make exactly 40, so
    // it stays and the "z" after it goes. The last text shows that lowering works on whole code
    // points, since the Deseret letter lies outside the range of a single UTF-16 unit.
    const std::vector<FormatCase> cases = {
        {"Main Menu (v1.2)", Format::EventParameterValue, "main_menu__v1.2_"},
        {"Main Menu (v1.2)", Format::UserPropertyValue, "main_menu__v1.2_"},
        {"Main Menu (v1.2)", Format::EventName, "main_menu__v1_2_"},
        {"Main Menu (v1.2)", Format::EventParameterName, "main_menu__v1_2_"},
        {"Main Menu (v1.2)", Format::UserPropertyName, "main_menu__v1_2_"},
        {Repeat("a", 40), Format::EventName, Repeat("a", 40)},
        {Repeat("a", 41), Format::EventName, Repeat("a", 40)},
        {Repeat("b", 41), Format::EventParameterName, Repeat("b", 40)},
        {Repeat("c", 100), Format::EventParameterValue, Repeat("c", 100)},
        {Repeat("c", 101), Format::EventParameterValue, Repeat("c", 100)},
        {Repeat("d", 24), Format::UserPropertyName, Repeat("d", 24)},
        {Repeat("d", 25), Format::UserPropertyName, Repeat("d", 24)},
        {Repeat("e", 36), Format::UserPropertyValue, Repeat("e", 36)},
        {Repeat("e", 37), Format::UserPropertyValue, Repeat("e", 36)},
        {Repeat("f", 25), static_cast<Format>(9), Repeat("f", 24)},
        // Two UTF-8 bytes, one UTF-16 unit each: the limit counts units, not bytes.
        {Repeat("\xC3\x89", 41), Format::EventName, Repeat("\xC3\xA9", 40)},
        // A character of two units that would straddle the limit is left out whole.
        {Repeat("a", 39) + grin, Format::EventName, Repeat("a", 39)},
        {Repeat("a", 38) + grin + "z", Format::EventName, Repeat("a", 38) + grin},
        {"\xCE\xA3\xD0\x96 " + deseretUpper, Format::EventParameterValue, "\xCF\x83\xD0\xB6_" + deseretLower},
        {"", Format::EventName, ""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.in + " as " + std::to_string(static_cast<int>(c.type)));
        // FixFormatting edits its argument in place, so each case works on a copy and the table
        // stays intact for the trace.
        std::string text = c.in;
        FirebaseAnalyticsManager::FixFormatting(text, c.type);
        EXPECT_EQ(text, c.out);
    }
}

// Adds no Firebase manager itself, so a test can set firebase.script first and thereby decide how
// start-up goes. The reference and the log handle depend on rt and sink, which must stay declared
// before them.
struct AnalyticsTest : ::testing::Test {
    Engine::Runtime rt{NoProject()};
    Sdk::Firebase::Firebase& firebase = rt.System<Sdk::Firebase::Firebase>();
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("start");
    }
    // The stderr switch is static and would otherwise stay off for later tests. Googletest runs
    // TearDown even after a fatal assertion in the test body. The sink still receives messages
    // while stderr is off.
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }

    // Events and properties after the start-up's own ("app_open" and the user id).
    std::vector<SentAnalytics> SentAfterStartUp() const {
        std::vector<SentAnalytics> sent = TestSupport::AnalyticsSent(rt);
        // Matches by name wherever the entry stands, so an "app_open" sent by a test itself would
        // be hidden as well.
        std::erase_if(sent, [](const SentAnalytics& s) { return s.call == "Analytics.SetUserId" || s.name == "app_open"; });
        return sent;
    }
    // Returns the matching Firebase records in recorded order, each as the call name, a space and
    // its arguments as JSON, for example Analytics.LogEvent {"name":"now"}. The match is at the
    // start only, so "Analytics." takes in every analytics call and a longer prefix narrows it.
    // Start-up's own calls are not filtered out here.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& r : rt.FindSystem<Sdk::SdkLog>()->Records())
            if (r.sdk == "firebase" && r.call.rfind(prefix, 0) == 0) out.push_back(r.call + " " + r.args.dump());
        return out;
    }
};

// One call and the event it should produce. With an empty name the remaining expectations are not
// looked at.
struct Overload {
    const char* what;
    std::function<void()> call;
    // Empty name: nothing is sent.
    std::string name, parameter, text;
    double number;
    // Tells a numeric event from a text event, whose number is expected to be 0.
    bool isNumber;
};

// Each case must add exactly one event or none, measured against the count taken just before the
// call. An empty event name, parameter or text value drops the whole event instead of sending part
// of it.
TEST_F(AnalyticsTest, EachOverloadSendsItsKeyOrDropsMissingTexts) {
    TestSupport::MakeFirebaseReady(rt);
    using A = FirebaseAnalyticsManager;
    const auto& prompts = ZumbrelEventCategory::MESSAGE_PROMPTS();
    // Overloads without a parameter name fill one in: "type" for text and "value" for numbers.
    // Categories and plain names follow the same rule. The long 5000000000 is above the 32-bit
    // maximum of 2147483647, so narrowing on the way would show. The fractions, such as 0.25 and
    // 2.5, are exact in binary, so widening a float to double leaves them unchanged.
    const std::vector<Overload> cases = {
        {"name only", [] { A::LogEvent("Level Up"); }, "level_up", "", "", 0, false},
        {"custom name only", [] { A::LogCustomEvent("Shop.Open"); }, "shop_open", "", "", 0, false},
        {"category only", [&] { A::LogEvent(prompts); }, "message_prompts", "", "", 0, false},
        {"empty name", [] { A::LogEvent(std::string()); }, "", "", "", 0, false},
        {"text", [] { A::LogEvent("e", "Where.Now", "Main Menu (v1.2)"); }, "e", "where_now", "main_menu__v1.2_", 0, false},
        {"custom text", [] { A::LogCustomEvent("e", "dim", "v"); }, "e", "dim", "v", 0, false},
        {"text, empty value", [] { A::LogEvent("e", "dim", std::string()); }, "", "", "", 0, false},
        {"text, empty parameter", [] { A::LogEvent("e", "", "v"); }, "", "", "", 0, false},
        {"double", [] { A::LogEvent("admob_ttl", "init_full", 1.25); }, "admob_ttl", "init_full", "", 1.25, true},
        {"double, empty parameter", [] { A::LogEvent("admob_ttl", "", 1.25); }, "", "", "", 0, false},
        {"long", [] { A::LogEvent("e", "count", int64_t{5000000000}); }, "e", "count", "", 5000000000.0, true},
        {"long, empty name", [] { A::LogEvent("", "count", int64_t{1}); }, "", "", "", 0, false},
        {"category text", [&] { A::LogEvent(prompts, "rating_4_stars_submit"); }, "message_prompts", "type",
         "rating_4_stars_submit", 0, false},
        {"custom text under type", [] { A::LogCustomEvent("e", "Tapped"); }, "e", "type", "tapped", 0, false},
        {"category float", [&] { A::LogEvent(prompts, 0.5f); }, "message_prompts", "value", "", 0.5, true},
        {"custom float", [] { A::LogCustomEvent("e", 0.25f); }, "e", "value", "", 0.25, true},
        {"category int", [&] { A::LogEvent(prompts, 7); }, "message_prompts", "value", "", 7, true},
        {"custom int", [] { A::LogCustomEvent("e", 8); }, "e", "value", "", 8, true},
        {"custom metric float", [] { A::LogCustomEvent("e", "Speed", 2.5f); }, "e", "speed", "", 2.5, true},
        {"custom metric int", [] { A::LogCustomEvent("e", "Laps", 3); }, "e", "laps", "", 3, true},
        {"custom metric, empty", [] { A::LogCustomEvent("e", "", 3); }, "", "", "", 0, false},
        {"screen", [] { A::LogScreen("Main Menu"); }, "screen_view", "screen_name", "main_menu", 0, false},
    };
    for (const Overload& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = SentAfterStartUp().size();
        c.call();
        auto sent = SentAfterStartUp();
        if (c.name.empty()) {
            EXPECT_EQ(sent.size(), before);
            continue;
        }
        // Fatal, because the checks below read the last entry, which would belong to an earlier
        // case if nothing had been added.
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().call, "Analytics.LogEvent");
        EXPECT_EQ(sent.back().name, c.name);
        EXPECT_EQ(sent.back().parameter, c.parameter);
        EXPECT_EQ(sent.back().text, c.text);
        EXPECT_EQ(sent.back().isNumber, c.isNumber);
        EXPECT_DOUBLE_EQ(sent.back().number, c.number);
    }
}

// One SetUserProperty call reaches both services with the same normalised key and value, and
// numbers travel as text. "Games Installed (Zumbrel)" has 25 characters, so the underscore that
// replaces the closing bracket falls beyond the limit of 24 and is cut. An empty name or an empty
// value reaches neither service.
TEST_F(AnalyticsTest, UserPropertiesGoToAnalyticsAndTheCrashReportsKeys) {
    TestSupport::MakeFirebaseReady(rt);
    FirebaseAnalyticsManager::SetUserProperty("Games Installed (Zumbrel)", "Three.Of.Them");
    FirebaseAnalyticsManager::SetUserProperty("ratio", 0.1);
    FirebaseAnalyticsManager::SetUserProperty("count", int64_t{12});
    FirebaseAnalyticsManager::SetUserProperty("", "x");
    FirebaseAnalyticsManager::SetUserProperty("empty", "");
    FirebaseAnalyticsManager::LogError("Download failed");
    FirebaseAnalyticsManager::LogException(std::runtime_error("bad image"));
    EXPECT_EQ(Calls("Analytics.SetUserProperty"),
              (std::vector<std::string>{
                  R"(Analytics.SetUserProperty {"name":"games_installed__zumbrel","value":"three.of.them"})",
                  R"(Analytics.SetUserProperty {"name":"ratio","value":"0.1"})",
                  R"(Analytics.SetUserProperty {"name":"count","value":"12"})"}));
    // The user id comes first because start-up sent it and Calls keeps it. Error and exception
    // texts are passed on as written, with capitals and spaces, unlike property values.
    EXPECT_EQ(Calls("Crashlytics."),
              (std::vector<std::string>{
                  R"(Crashlytics.SetUserId {"id":")" + FirebaseManager::instance()->persistantUserId() + "\"}",
                  R"(Crashlytics.SetCustomKey {"key":"games_installed__zumbrel","value":"three.of.them"})",
                  R"(Crashlytics.SetCustomKey {"key":"ratio","value":"0.1"})",
                  R"(Crashlytics.SetCustomKey {"key":"count","value":"12"})",
                  R"(Crashlytics.Log {"message":"Download failed"})",
                  R"(Crashlytics.LogException {"what":"bad image"})"}));
}

TEST_F(AnalyticsTest, CallsBeforeReadinessArriveAfterAppOpenInCallOrder) {
    // Set before the manager is added, so that its start-up check is still pending when the three
    // calls below are made.
    firebase.script.checkTiming = Sdk::Timing::AfterFrames(3);
    auto* manager = rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
    FirebaseAnalyticsManager::LogEvent("first");
    FirebaseAnalyticsManager::SetUserProperty("second", "2");
    FirebaseAnalyticsManager::LogScreen("third");
    // Events, properties and screens share one queue, which is what lets their relative order
    // survive.
    EXPECT_EQ(FirebaseManager::QueuedCalls(), 3u);
    EXPECT_TRUE(Calls("Analytics.").empty());
    // Readiness and an empty queue are waited for separately, so the test does not depend on both
    // happening in the same frame.
    ASSERT_TRUE(rt.StepUntil([] { return FirebaseManager::IsInitialised(); }, 10));
    int readyFrame = -1;
    rt.StepUntil([&] {
        if (readyFrame < 0 && !Calls("Analytics.LogEvent").empty()) readyFrame = static_cast<int>(rt.clock().frameCount());
        return FirebaseManager::QueuedCalls() == 0;
    }, 10);
    // The user id and "app_open" must precede the deferred calls, so that even the earliest event
    // is recorded under the right user. The three calls then follow in the order they were made,
    // whatever their kind.
    EXPECT_EQ(Calls("Analytics."),
              (std::vector<std::string>{
                  R"(Analytics.SetUserId {"id":")" + manager->persistantUserId() + "\"}",
                  R"(Analytics.LogEvent {"name":"app_open"})",
                  R"(Analytics.LogEvent {"name":"first"})",
                  R"(Analytics.SetUserProperty {"name":"second","value":"2"})",
                  R"(Analytics.LogEvent {"name":"screen_view","parameter":"screen_name","string":"third"})"}));
    FirebaseAnalyticsManager::LogEvent("now");
    EXPECT_EQ(Calls("Analytics.").back(), R"(Analytics.LogEvent {"name":"now"})") << "straight to the SDK once ready";
}

struct ReservedCase {
    bool debugMode;
    bool developmentRun;
    bool dropped;
};

// Either flag alone is enough to refuse a reserved name; with both off the same events go through.
TEST_F(AnalyticsTest, ReservedNamesAreRefusedOnlyInDebugModeOrDevelopmentRuns) {
    const std::vector<ReservedCase> cases = {{false, false, false}, {true, false, true}, {false, true, true}};
    auto* manager = TestSupport::MakeFirebaseReady(rt);
    for (const ReservedCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.debugMode) + std::to_string(c.developmentRun));
        // Both flags are written on every pass because the manager and the device carry over from
        // one case to the next.
        manager->debugMode = c.debugMode;
        rt.device().isDevelopmentRun = c.developmentRun;
        // Without this, the errors logged in the second case would still satisfy the check in the
        // third.
        sink->Clear();
        size_t before = Calls("Analytics.LogEvent").size();
        FirebaseAnalyticsManager::LogEvent("error");
        // The name is normalised before it is compared, so "Session Start" is refused as
        // session_start. The parameter overload is held to the same rule as the name-only one.
        FirebaseAnalyticsManager::LogEvent("Session Start", "type", "x");
        EXPECT_EQ(Calls("Analytics.LogEvent").size(), before + (c.dropped ? 0 : 2));
        EXPECT_EQ(sink->Contains(Engine::LogLevel::Error,
                                 "error is reserved for internal use and cannot be used as an event name!"),
                  c.dropped);
        EXPECT_EQ(sink->Contains(Engine::LogLevel::Error, "session_start is reserved"), c.dropped);
        // IsReserved does no normalising of its own: "Error" is not a match although the event
        // "error" is. A caller has to pass the formatted name.
        EXPECT_EQ(FirebaseAnalyticsManager::IsReserved("Error"), false) << "exact and case-sensitive";
    }
}

// Two notices give two events, so repeats are not merged. No frame is stepped, so each event must
// be sent while the notice is being handled.
TEST_F(AnalyticsTest, LowMemoryNoticesAreReported) {
    TestSupport::MakeFirebaseReady(rt);
    rt.NotifyLowMemory();
    rt.NotifyLowMemory();
    size_t warnings = 0;
    for (const auto& sent : TestSupport::AnalyticsSent(rt)) warnings += sent.name == "low_memory_warning" ? 1 : 0;
    EXPECT_EQ(warnings, 2u);
}

// The new id has to reach three places: the manager, the stored setting and the SDK. Updating only
// some of them would leave the running game and the next start with different users.
TEST_F(AnalyticsTest, ChangingTheUserIdStoresAndSendsIt) {
    auto* manager = TestSupport::MakeFirebaseReady(rt);
    FirebaseAnalyticsManager::ChangeUserId("player-7");
    EXPECT_EQ(manager->persistantUserId(), "player-7");
    EXPECT_EQ(rt.settings().GetString("firebase_user_id"), "player-7");
    // Start-up already sent an id of its own, so only the last record is the changed one.
    EXPECT_EQ(Calls("Analytics.SetUserId").back(), R"(Analytics.SetUserId {"id":"player-7"})");
    // The two switches are given opposite values to show that each reaches its own service with
    // its own flag.
    FirebaseAnalyticsManager::SetAnalyticsEnabled(false);
    FirebaseAnalyticsManager::SetCrashlyticsEnabled(true);
    EXPECT_EQ(Calls("Analytics.SetAnalyticsCollectionEnabled").back(),
              R"(Analytics.SetAnalyticsCollectionEnabled {"enabled":false})");
    EXPECT_EQ(Calls("Crashlytics.SetCrashlyticsCollectionEnabled").back(),
              R"(Crashlytics.SetCrashlyticsCollectionEnabled {"enabled":true})");
}

// A failed start-up must empty the queue and also stop it from filling again; otherwise calls
// would pile up for a service that is not there.
TEST_F(AnalyticsTest, AFailedStartUpDropsTheDeferredCallsAndLaterOnes) {
    // The status must be scripted before the manager is added, because that is what begins
    // start-up.
    firebase.script.status = 3;
    rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
    FirebaseAnalyticsManager::LogEvent("early");
    int done = 0;
    FirebaseManager::OnFirebaseInitialisationDone().Subscribe([&] { ++done; });
    rt.StepUntil([&] { return done > 0; }, 10);
    EXPECT_EQ(FirebaseManager::QueuedCalls(), 0u);
    FirebaseAnalyticsManager::LogEvent("late");
    EXPECT_EQ(FirebaseManager::QueuedCalls(), 0u);
    // A few more frames give a call that was wrongly kept the chance to appear. The check that
    // follows covers the whole "Analytics." prefix, so not even the user id or "app_open" may have
    // been sent.
    rt.StepFrames(5);
    EXPECT_TRUE(Calls("Analytics.").empty());
}

}  // namespace
