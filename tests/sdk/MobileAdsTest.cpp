/*
 * Drives a simulated ads SDK frame by frame: a test scripts the answers, makes a call, then steps
 * the runtime so that the callbacks arrive. Callbacks come on an SDK thread or on the game thread
 * depending on a switch, so tests either guard and queue what they record or turn main-thread
 * delivery on first. Scripted answers for a unit are taken in turn, after which the defaults
 * apply. The profile tests check the JSON reader alone, and the last test takes a profile through
 * the device to an advert being shown.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "sdk/ads/MobileAds.h"

using namespace Sdk;
using namespace Sdk::Ads;

namespace {

Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    return o;
}

// The runtime is declared first because ads refers to a system inside it. The thread id is taken
// while the fixture is built, on the same thread that later runs the test body, so comparing
// against it tells game thread from SDK thread.
struct MobileAdsTest : ::testing::Test {
    Engine::Runtime rt{Options()};
    MobileAds& ads = rt.System<MobileAds>();
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    std::thread::id game = std::this_thread::get_id();
    std::mutex mutex;

    // One step runs before each test body, so the frame counts in the tests start after it.
    void SetUp() override { rt.Step(); }
};

TEST_F(MobileAdsTest, InitialiseAnswersOnceOnTheSdkThreadWithTheAdaptersInOrder) {
    // The first adapter starts not ready and carries a delay of 3 frames. The second gives just a
    // name and so takes the default state, which is ready.
    ads.script.init.adapters = {{"First", AdapterState::NotReady, "Timeout", 3}, {"Second"}};
    std::vector<std::thread::id> threads;
    std::shared_ptr<InitializationStatus> status;
    int answers = 0;
    // This callback runs off the game thread. It records its thread under the mutex and queues the
    // rest, so status and answers change while the runtime is stepped and not from the SDK thread.
    // Capturing s by value keeps the status alive until the queued work has run.
    ads.Initialize([&](std::shared_ptr<InitializationStatus> s) {
        {
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        rt.dispatch().Enqueue([&, s] {
            status = s;
            ++answers;
        });
    });
    rt.StepFrames(2);
    ASSERT_EQ(answers, 1);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(threads[0], game);
    ASSERT_TRUE(status);
    // The map is a copy of the states at this moment, which is why the later checks ask the status
    // for a new one.
    auto map = status->AdapterStatusMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0].first, "First");
    EXPECT_EQ(map[0].second.initializationState, AdapterState::NotReady);
    EXPECT_EQ(map[1].second.initializationState, AdapterState::Ready);
    // The status stays live: the first adapter turns ready three frames after the answer.
    rt.StepFrames(1);
    EXPECT_EQ(status->AdapterStatusMap()[0].second.initializationState, AdapterState::NotReady);
    // One step was too early; these two bring the total to the three frames scripted for the first
    // adapter.
    rt.StepFrames(2);
    EXPECT_EQ(status->AdapterStatusMap()[0].second.initializationState, AdapterState::Ready);
    // Extra frames give a repeated answer time to show up before the count is checked again.
    rt.StepFrames(5);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(ads.InitializeCount(), 1);
}

TEST_F(MobileAdsTest, InitialiseMayGiveNoStatus) {
    ads.script.init.nullStatus = true;
    bool called = false;
    // Starts as a real object so that a null afterwards proves the callback replaced it. Starting
    // from null would pass even if nothing had been assigned.
    std::shared_ptr<InitializationStatus> status =
        std::make_shared<InitializationStatus>(InitializationStatus::AdapterMap{});
    ads.Initialize([&](std::shared_ptr<InitializationStatus> s) {
        rt.dispatch().Enqueue([&, s] {
            called = true;
            status = s;
        });
    });
    rt.StepFrames(2);
    EXPECT_TRUE(called);
    EXPECT_FALSE(status);
}

TEST_F(MobileAdsTest, SetUpCallsAreRecorded) {
    RequestConfiguration configuration;
    // The empty id is deliberate input: the list must come back exactly as given, without
    // filtering.
    configuration.testDeviceIds = {"SIMULATOR", ""};
    configuration.tagForChildDirectedTreatment = Tag::True;
    configuration.tagForUnderAgeOfConsent = Tag::False;
    ads.SetRaiseAdEventsOnMainThread(true);
    ads.SetiOSAppPauseOnBackground(true);
    ads.SetRequestConfiguration(configuration);
    EXPECT_TRUE(ads.RaiseAdEventsOnMainThread());
    EXPECT_EQ(ads.GetRequestConfiguration().testDeviceIds, configuration.testDeviceIds);
    auto records = ads.Records().Records();
    ASSERT_EQ(records.size(), 3u);
    // Records keep call order, so index 2 is the last of the three setters. Tags are stored as
    // text such as "True", not as enum numbers.
    EXPECT_EQ(records[2].call, "SetRequestConfiguration");
    EXPECT_EQ(records[2].args["tagForChildDirectedTreatment"], "True");
    EXPECT_EQ(records[2].args["tagForUnderAgeOfConsent"], "False");
}

struct DeliveryCase {
    const char* name;
    bool onMainThread;
};

// Joins the fixture with a parameter, so the test below runs once for each delivery mode.
class AdEventThreadTest : public MobileAdsTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(AdEventThreadTest, LoadsAnswerOnceOnTheThreadTheSwitchSays) {
    ads.SetRaiseAdEventsOnMainThread(GetParam().onMainThread);
    std::vector<std::thread::id> threads;
    std::vector<std::shared_ptr<FullScreenAd>> loaded;
    ads.LoadInterstitialAd("unit-1", {},
                           [&](std::shared_ptr<FullScreenAd> ad, const std::optional<LoadAdError>&) {
                               // Needed for the sdk_thread case, where the callback runs on
                               // another thread than the test body.
                               std::lock_guard lock(mutex);
                               threads.push_back(std::this_thread::get_id());
                               loaded.push_back(ad);
                           });
    // More frames than a load needs, so a second answer would be seen as a size of 2.
    rt.StepFrames(10);
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_TRUE(loaded[0]);
    EXPECT_EQ(loaded[0]->GetKind(), FullScreenAd::Kind::Interstitial);
    // Compares two booleans, so it checks both ways: the threads must match with the switch on and
    // must differ with it off.
    EXPECT_EQ(threads[0] == game, GetParam().onMainThread);
}

INSTANTIATE_TEST_SUITE_P(Threads, AdEventThreadTest,
                         ::testing::Values(DeliveryCase{"main_thread", true}, DeliveryCase{"sdk_thread", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MobileAdsTest, LoadOutcomesPerUnitAndTheConsentSentWithEachLoad) {
    ads.SetRaiseAdEventsOnMainThread(true);
    // Queues one failure for unit "bad", answered one frame after the load. The second load of the
    // same unit finds the queue empty and succeeds.
    ads.script.loadsByUnit["bad"].push_back({LoadAdError(3, "No fill", std::nullopt, true), Timing::AfterFrames(1)});
    std::vector<std::optional<LoadAdError>> errors;
    auto record = [&](std::shared_ptr<FullScreenAd> ad, const std::optional<LoadAdError>& error) {
        // An advert and an error exclude each other: the pointer must be set exactly when there is
        // no error.
        EXPECT_EQ(static_cast<bool>(ad), !error.has_value());
        errors.push_back(error);
    };
    // The consent setters are interleaved with the loads to show that each load stores the consent
    // as it was at that moment. The first keeps NonBehavioral and false even though both are
    // changed before any frame is stepped.
    ads.SetChartboostGdprConsent(ChartboostGdpr::NonBehavioral);
    ads.SetSecondNetworkConsentMetaData("gdpr.consent", false);
    ads.LoadRewardedAd("bad", {}, record);
    ads.SetChartboostGdprConsent(ChartboostGdpr::Behavioral);
    ads.SetChartboostCcpaConsent(ChartboostCcpa::OptInSale);
    ads.SetSecondNetworkConsentMetaData("gdpr.consent", true);
    ads.LoadRewardedAd("bad", {}, record);
    rt.StepFrames(5);
    ASSERT_EQ(errors.size(), 2u);
    ASSERT_TRUE(errors[0].has_value());
    EXPECT_EQ(errors[0]->GetCode(), 3);
    // Reading the response info of this error throws, so code that handles load failures has to
    // expect an exception here and not an empty value.
    EXPECT_THROW(errors[0]->GetResponseInfo(), std::runtime_error);
    EXPECT_FALSE(errors[1].has_value()) << "the queued answer is used once, then the default";
    EXPECT_EQ(ads.LoadCount("bad"), 2);
    ASSERT_EQ(ads.Loads().size(), 2u);
    EXPECT_EQ(ads.Loads()[0].consent["chartboostGdpr"], "NonBehavioral");
    // CCPA consent was set after the first load, so that load holds null for it, not a default
    // choice.
    EXPECT_TRUE(ads.Loads()[0].consent["chartboostCcpa"].is_null());
    EXPECT_EQ(ads.Loads()[0].consent["secondNetwork"]["gdpr.consent"], false);
    EXPECT_EQ(ads.Loads()[1].consent["chartboostGdpr"], "Behavioral");
    EXPECT_EQ(ads.Loads()[1].consent["chartboostCcpa"], "OptInSale");
}

TEST_F(MobileAdsTest, ShowGivesOpenedRewardClosedAndASecondShowFails) {
    ads.SetRaiseAdEventsOnMainThread(true);
    std::shared_ptr<FullScreenAd> ad;
    ads.LoadRewardedAd("unit", {}, [&](auto loaded, const auto&) { ad = loaded; });
    rt.StepFrames(3);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    // The handlers are attached before Show so that they are in place when the first event is
    // delivered.
    ad->onAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad->onAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad->onAdFullScreenContentFailed = [&](const AdError& e) { events.push_back("failed " + e.message); };
    ad->Show([&](const Reward& reward) { events.push_back("reward " + reward.type); });
    // The advert counts as used as soon as Show is called, before a frame has passed or the opened
    // event has arrived.
    EXPECT_FALSE(ad->CanShowAd());
    rt.StepFrames(6);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward coins", "closed"}));
    // A repeated Show does not throw; the failure arrives later through the failed handler, and
    // the reward callback passed here must not be the last event.
    ad->Show([&](const Reward&) { events.push_back("second reward"); });
    rt.StepFrames(3);
    EXPECT_EQ(events.back(), "failed The ad has already been shown");
}

TEST_F(MobileAdsTest, DestroyIsIdempotentAndUseAfterItIsReported) {
    ads.SetRaiseAdEventsOnMainThread(true);
    std::shared_ptr<FullScreenAd> ad;
    ads.LoadInterstitialAd("unit", {}, [&](auto loaded, const auto&) { ad = loaded; });
    auto banner = ads.CreateBannerView("banner-unit", AdSize::Banner(), AdPosition::Bottom);
    rt.StepFrames(3);
    ASSERT_TRUE(ad);
    bool opened = false;
    ad->onAdFullScreenContentOpened = [&] { opened = true; };
    // The second Destroy is harmless but gives a warning, and the banner below is treated the same
    // way, which makes the two warnings counted later.
    ad->Destroy();
    ad->Destroy();
    ad->Show();
    banner->Destroy();
    banner->Show();
    banner->SetPosition(10, 10);
    banner->Destroy();
    rt.StepFrames(5);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(ad->IsDestroyed());
    EXPECT_TRUE(banner->IsDestroyed());
    EXPECT_EQ(sink->Count(Engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "used after it was destroyed: Show"));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "used after it was destroyed: SetPosition"));
    auto calls = ads.Records().Calls("ads");
    // The three uses are Show on the advert, then Show and SetPosition on the banner. Repeated
    // Destroy calls are not counted among them.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "UseAfterDestroy"), 3);
}

TEST_F(MobileAdsTest, BannerLoadsAndIsObservable) {
    ads.SetRaiseAdEventsOnMainThread(true);
    // Scripted before the banner exists; the answer is taken by the load for this unit name, so
    // the other banner still loads normally.
    ads.script.loadsByUnit["broken"].push_back({LoadAdError(2, "Network error")});
    auto banner = ads.CreateBannerView("unit", AdSize::SmartBanner(), AdPosition::Bottom);
    // Passing two numbers in place of an AdPosition gives a custom position, with 5 read back as
    // X.
    auto broken = ads.CreateBannerView("broken", AdSize(300, 100), 5, 7);
    int loaded = 0;
    std::string failed;
    banner->onBannerAdLoaded = [&] { ++loaded; };
    broken->onBannerAdLoadFailed = [&](const LoadAdError& e) { failed = e.GetMessage(); };
    banner->LoadAd({});
    broken->LoadAd({});
    // Asking for a load puts nothing on screen yet. The banner appears once loading succeeds,
    // without a call to Show, while a failed one stays off screen.
    EXPECT_FALSE(banner->IsOnScreen());
    rt.StepFrames(3);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed, "Network error");
    EXPECT_TRUE(banner->IsOnScreen());
    EXPECT_FALSE(broken->IsOnScreen());
    EXPECT_TRUE(broken->UsesCustomPosition());
    EXPECT_EQ(broken->X(), 5);
    banner->Hide();
    EXPECT_FALSE(banner->IsOnScreen());
    // Moved while hidden: the new position is kept and applies when the banner is shown again.
    banner->SetPosition(AdPosition::Top);
    banner->Show();
    EXPECT_TRUE(banner->IsOnScreen());
    EXPECT_EQ(banner->Position(), AdPosition::Top);
}

TEST_F(MobileAdsTest, BannerSizesInPixels) {
    Engine::DeviceProfile profile;
    // At 320 dpi one dp is 320 / 160 = 2 pixels, so a 320x50 banner measures 640 by 100.
    profile.dpi = 320;
    profile.screenWidth = 1080;
    profile.screenHeight = 1920;
    rt.device().ApplyProfile(profile);
    EXPECT_FLOAT_EQ(ads.CreateBannerView("u", AdSize::Banner(), AdPosition::Top)->GetWidthInPixels(), 640);
    EXPECT_FLOAT_EQ(ads.CreateBannerView("u", AdSize::Banner(), AdPosition::Top)->GetHeightInPixels(), 100);
    auto smart = ads.CreateBannerView("u", AdSize::SmartBanner(), AdPosition::Top);
    EXPECT_FLOAT_EQ(smart->GetWidthInPixels(), 1080);
    // The height in dp is 1920 / 2 = 960, and the 90 dp banner height times 2 gives 180 pixels.
    EXPECT_FLOAT_EQ(smart->GetHeightInPixels(), 180);  // 960 dp tall screen: 90 dp
}

TEST(AdSizeTest, StandardSizesEqualityAndText) {
    struct Case {
        AdSize size;
        int width;
        int height;
        const char* text;
    };
    for (const Case& c :
         {Case{AdSize::Banner(), 320, 50, "320x50"}, Case{AdSize::Leaderboard(), 728, 90, "728x90"},
          Case{AdSize::MediumRectangle(), 300, 250, "300x250"}, Case{AdSize::IABBanner(), 468, 60, "468x60"},
          Case{AdSize::SmartBanner(), AdSize::FullWidth, AdSize::AutoHeight, "FULL_WIDTHxAUTO_HEIGHT"}}) {
        EXPECT_EQ(c.size.Width(), c.width);
        EXPECT_EQ(c.size.Height(), c.height);
        EXPECT_EQ(c.size.ToString(), c.text);
    }
    EXPECT_EQ(AdSize::Banner(), AdSize(320, 50));
    // A difference of one in the height is enough to make two sizes unequal.
    EXPECT_FALSE(AdSize::Banner() == AdSize(320, 51));
    AdSize adaptive = AdSize::AnchoredAdaptive(AdSize::FullWidth);
    EXPECT_EQ(adaptive.AdType(), AdSize::Type::AnchoredAdaptive);
    EXPECT_EQ(adaptive.Width(), AdSize::FullWidth);
    EXPECT_GT(adaptive.Height(), 0);
    // Both sizes have FullWidth as their width, so comparing widths alone would wrongly call them
    // equal.
    EXPECT_FALSE(adaptive == AdSize::SmartBanner());
}

TEST_F(MobileAdsTest, AdInspectorAnswersWithItsError) {
    ads.SetRaiseAdEventsOnMainThread(true);
    ads.script.inspectorError = AdError{5, "not in test mode"};
    std::optional<AdError> seen;
    // Kept apart from the error because an empty optional is a possible argument: this tells
    // "answered without an error" from "not answered".
    bool called = false;
    ads.OpenAdInspector([&](const std::optional<AdError>& error) {
        // Checked inside the callback, where the current thread is the one that delivers the
        // answer.
        EXPECT_EQ(std::this_thread::get_id(), game);
        called = true;
        seen = error;
    });
    rt.StepFrames(2);
    EXPECT_TRUE(called);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->code, 5);
}

TEST(AdsProfileTest, ReadsTheDeviceProfile) {
    AdsScript script;
    std::string error;
    ASSERT_TRUE(MobileAds::ReadProfile(Engine::JsonValue::parse(R"({"initDelay": {"frames": 4},
        "adapters": [{"name": "Slow", "state": "not_ready", "readyAfterFrames": 2}]})"),
                                       script, error))
        << error;
    EXPECT_EQ(script.init.timing.frames, 4);
    ASSERT_EQ(script.init.adapters.size(), 1u);
    EXPECT_EQ(script.init.adapters[0].state, AdapterState::NotReady);
    EXPECT_EQ(script.init.adapters[0].readyAfterFrames, 2);
    // An adapter entry with no members is refused, and so is an unknown member at the top level,
    // so a misspelt key fails instead of being ignored.
    EXPECT_FALSE(MobileAds::ReadProfile(Engine::JsonValue::parse(R"({"adapters": [{}]})"), script, error));
    EXPECT_FALSE(MobileAds::ReadProfile(Engine::JsonValue::parse(R"({"bogus": true})"), script, error));
}

TEST(AdsProfileTest, UnitsAndShowsGiveTheirAnswersInTurnThenTheDefaults) {
    AdsScript script;
    std::string error;
    // List entries can be a short word such as "no_fill" or an object. An object without a result
    // counts as a fill, so {"delay": "manual"} changes the timing and nothing else.
    ASSERT_TRUE(MobileAds::ReadProfile(Engine::JsonValue::parse(R"({"loadDelay": {"frames": 2},
        "units": {"ca-app-pub-1/int": ["no_fill", {"result": "error", "code": 0, "message": "internal",
                                                   "delay": {"seconds": 1.5}},
                                       {"delay": "manual"}, {"result": "fill", "delay": "never"}]},
        "shows": {"ca-app-pub-1/rw": [{"reward": null}, {"opened": "never"},
                                      {"reward": {"type": "gems", "amount": 5}, "closed": {"frames": 7}}]},
        "inspectorError": {"code": 3, "message": "busy"}})"),
                                       script, error))
        << error;
    struct LoadCase {
        std::optional<int> code;
        std::string message;
        Timing::Kind timing;
    };
    // Five loads are taken from four entries: the fifth has run past the list and gets a plain
    // fill timed in frames.
    for (LoadCase c : {LoadCase{LoadAnswer::NoFillCode, "No fill", Timing::Kind::Frames},
                       LoadCase{0, "internal", Timing::Kind::RealSeconds}, LoadCase{{}, "", Timing::Kind::Manual},
                       LoadCase{{}, "", Timing::Kind::Never}, LoadCase{{}, "", Timing::Kind::Frames}}) {
        LoadAnswer answer = script.NextLoad("ca-app-pub-1/int");
        EXPECT_EQ(answer.timing.kind, c.timing) << c.message;
        // Stops the test on a mismatch, because the lines below read the error and need it to be
        // present.
        ASSERT_EQ(answer.error.has_value(), c.code.has_value()) << c.message;
        if (c.code) {
            EXPECT_EQ(answer.error->GetCode(), *c.code);
            EXPECT_EQ(answer.error->GetMessage(), c.message);
        }
    }
    EXPECT_EQ(script.NextLoad("other").timing.frames, 2) << "other units load with the defaults";
    // The declarations are evaluated from left to right, so each variable gets the next entry. The
    // fourth call finds the list of three used up.
    ShowScript first = script.NextShow("ca-app-pub-1/rw"), second = script.NextShow("ca-app-pub-1/rw"),
               third = script.NextShow("ca-app-pub-1/rw"), later = script.NextShow("ca-app-pub-1/rw");
    EXPECT_FALSE(first.reward.has_value());
    EXPECT_EQ(second.opened.kind, Timing::Kind::Never);
    // Leaving reward out keeps the default "coins", whereas an explicit null, as in the first
    // show, removes the reward.
    EXPECT_EQ(second.reward->type, "coins");
    EXPECT_EQ(third.reward->type, "gems");
    EXPECT_EQ(third.reward->amount, 5);
    EXPECT_EQ(third.closed.frames, 7);
    EXPECT_EQ(later.opened.frames, 1);
    ASSERT_TRUE(script.inspectorError.has_value());
    EXPECT_EQ(script.inspectorError->message, "busy");

    // In turn: a unit that is not a list, an unknown word, an error result without its details, a
    // reward that is a number, a negative frame count and an unknown member.
    for (const char* bad : {R"({"units": {"u": "fill"}})", R"({"units": {"u": ["full"]}})",
                            R"({"units": {"u": [{"result": "error"}]}})", R"({"shows": {"u": [{"reward": 5}]}})",
                            R"({"shows": {"u": [{"closed": {"frames": -2}}]}})", R"({"units": {"u": [{"fill": 1}]}})"}) {
        AdsScript untouched;
        EXPECT_FALSE(MobileAds::ReadProfile(Engine::JsonValue::parse(bad), untouched, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(AdsProfileTest, AScriptedShowOfAUnitReachesItsAdvert) {
    Engine::Runtime rt{Options()};
    auto profile = Engine::DeviceProfile::FromText(
        R"({"ads": {"units": {"rw": [{"delay": {"frames": 1}}]}, "shows": {"rw": [{"reward": null}]}}})");
    // Must hold before the next line, which dereferences the parsed profile.
    ASSERT_TRUE(profile.Ok()) << profile.error;
    // The profile is applied before MobileAds is fetched from this runtime, so the script is in
    // place for the first load.
    rt.device().ApplyProfile(*profile.profile);
    MobileAds& ads = rt.System<MobileAds>();
    ads.SetRaiseAdEventsOnMainThread(true);
    std::shared_ptr<FullScreenAd> ad;
    ads.LoadRewardedAd("rw", {}, [&](auto loaded, const auto&) { ad = loaded; });
    rt.StepFrames(3);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    ad->onAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad->onAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad->Show([&](const Reward& reward) { events.push_back("reward " + reward.type); });
    rt.StepFrames(6);
    // The null reward removes just the middle event; opening and closing still arrive in their
    // normal order.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"})) << "no reward for this show";
}

}  // namespace
