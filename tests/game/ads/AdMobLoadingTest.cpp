/*
 * Follows the manager's load requests: which platform data and consent they use, how failures step
 * through the floors and wait, and what closed adverts, bad slot numbers, screen density and the
 * ad inspector lead to. Most tests build slots with Make, script failures or late answers before
 * Ready(), then step frames or seconds. Scripting has to come before Ready() because the preloads
 * start from there and would otherwise get the default answer. Results are read from the SDK's
 * load records, the sent analytics and the captured log.
 */
#include <optional>

#include "game/services/CrossPlatformManager.h"
#include "sdk/bridge/JavaVm.h"
#include "tests/game/ads/AdsFixture.h"

using Sdk::Consent::ConsentStatus;
using TestSupport::AdsSlots;
using TestSupport::AdsUnit;

namespace {

// appId is what the first read must give; the later reads expect the same text with "2" added.
struct PlatformCase {
    const char* name;
    Engine::DevicePlatform platform;
    AndroidStoreKind store;
    const char* appId;
};

class AdsPlatformDataTest : public AdsFixture, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(AdsPlatformDataTest, PicksThePlatformsDataAndKeepsItOnceTheStoreHasStarted) {
    const PlatformCase& c = GetParam();
    Engine::DeviceProfile profile;
    profile.platform = c.platform;
    rt.device().ApplyProfile(profile);
    rt.CreateScene("start");
    Engine::GameObject* storeObject = rt.CreateGameObject("Store");
    // The object is switched off while the component is added and its store chosen, so activation
    // finds targetAndroidStore already set.
    storeObject->SetActive(false);
    auto* store = storeObject->AddComponent<CrossPlatformManager>();
    store->targetAndroidStore = c.store;
    storeObject->SetActive(true);  // registered; it starts at the next frame
    Engine::GameObject* go = rt.CreateGameObject("Ads");
    ads = go->AddComponent<AdMob_Manager>();
    ads->platformAdData.AndroidAdData.appId = "play";
    ads->platformAdData.ThirdPartyAndroidAdData.appId = "amazon";
    ads->platformAdData.IosAdData.appId = "ios";
    EXPECT_EQ(ads->GetPlatformAdData().appId, std::string(c.appId));
    // Asked afresh while the store has not started.
    ads->platformAdData.AndroidAdData.appId = "play2";
    ads->platformAdData.ThirdPartyAndroidAdData.appId = "amazon2";
    ads->platformAdData.IosAdData.appId = "ios2";
    EXPECT_EQ(ads->GetPlatformAdData().appId, std::string(c.appId) + "2");
    // The store starts in this step, and from then on the choice is fixed. For the Play case the
    // reads give "play", then "play2" twice, and "play3" is not picked up.
    rt.Step();
    ASSERT_TRUE(store->hasInitialized());
    EXPECT_EQ(ads->GetPlatformAdData().appId, std::string(c.appId) + "2");
    ads->platformAdData.AndroidAdData.appId = "play3";
    ads->platformAdData.ThirdPartyAndroidAdData.appId = "amazon3";
    ads->platformAdData.IosAdData.appId = "ios3";
    EXPECT_EQ(ads->GetPlatformAdData().appId, std::string(c.appId) + "2") << "kept once the store has started";
}

// The desktop case targets the Amazon store and still expects "play", so the store kind does not
// count there. The two Android cases differ in nothing but the store.
INSTANTIATE_TEST_SUITE_P(
    Platforms, AdsPlatformDataTest,
    ::testing::Values(PlatformCase{"desktop", Engine::DevicePlatform::Desktop, AndroidStoreKind::AmazonAppStore, "play"},
                      PlatformCase{"android_play", Engine::DevicePlatform::Android, AndroidStoreKind::GooglePlay, "play"},
                      PlatformCase{"android_amazon", Engine::DevicePlatform::Android, AndroidStoreKind::AmazonAppStore,
                                   "amazon"},
                      PlatformCase{"iphone", Engine::DevicePlatform::IPhone, AndroidStoreKind::GooglePlay, "ios"}),
    [](const auto& info) { return std::string(info.param.name); });

// ccpa only says whether the chartboostCcpa value is compared; false does not demand that it is
// absent.
struct ConsentCase {
    ConsentStatus status;
    const char* gdpr;
    bool ccpa;
    bool granted;
};

TEST_F(AdsFixture, EveryLoadCarriesTheConsentOfItsMoment) {
    Make();
    Ready();
    for (const ConsentCase& c : {ConsentCase{ConsentStatus::Unknown, "Behavioral", true, true},
                                 ConsentCase{ConsentStatus::NotRequired, "Behavioral", true, true},
                                 ConsentCase{ConsentStatus::Obtained, "Behavioral", true, true},
                                 ConsentCase{ConsentStatus::Required, "NonBehavioral", false, false}}) {
        SCOPED_TRACE(Sdk::Consent::ConsentStatusName(c.status));
        consent.SetConsentStatus(c.status);
        // The slot already holds an advert from the preload or the previous pass. Emptying it
        // first makes the next call send a new request, which carries the status set just above.
        ads->DestroyRewardAd(0);
        ads->LoadRewardAd(false, 0);
        rt.Step();
        const Sdk::Ads::MobileAds::LoadRecord* last = nullptr;
        // Loads from earlier passes are still in the list, so the scan runs to its end and keeps
        // the newest rewarded one.
        for (const auto& load : sdk.Loads())
            if (load.kind == "RewardedAd") last = &load;
        ASSERT_NE(last, nullptr);
        const Engine::JsonValue& snapshot = last->consent;
        EXPECT_EQ(snapshot["chartboostGdpr"], c.gdpr);
        EXPECT_EQ(snapshot["secondNetwork"]["gdpr.consent"], c.granted);
        if (c.ccpa) {
            EXPECT_EQ(snapshot["chartboostCcpa"], "OptInSale");
        }
    }
}

TEST_F(AdsFixture, DesktopRunsSendNoConsent) {
    Make({}, Engine::DevicePlatform::Desktop);
    Ready();
    rt.StepFrames(2);
    // Without this check an empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(sdk.Loads().empty());
    for (const auto& load : sdk.Loads()) {
        EXPECT_TRUE(load.consent["chartboostGdpr"].is_null()) << load.unitId;
        EXPECT_TRUE(load.consent["secondNetwork"].empty()) << load.unitId;
    }
}

class NeverFillingFloorsTest : public AdsFixture, public ::testing::WithParamInterface<float> {};

TEST_P(NeverFillingFloorsTest, ThreeFloorsAreTriedSixteenTimesWithGrowingRealTimeWaits) {
    // With no count given, these units go on failing through all sixteen requests; other tests
    // pass 1 to have a unit fail once.
    for (int floor = 0; floor < 3; ++floor) FailUnit(AdsUnit("int", 0, floor), 3);
    Make(AdsSlots{{3}, {}, {}, {}});
    rt.clock().SetTimeScale(GetParam());
    Ready();
    std::vector<double> loadTimes;
    size_t seen = 0;
    // The expected waits add up to 3 x (10 + 20 + 30 + 40 + 50) = 450 s. At 60 frames a second the
    // loop covers 500 s, so a seventeenth request would still be caught.
    for (int frame = 0; frame < 60 * 500; ++frame) {
        rt.Step();
        // Stamps each new request with the real time at the end of the frame that sent it, so the
        // times are exact only to a frame.
        for (; seen < sdk.Loads().size(); ++seen) loadTimes.push_back(Engine::Time::realtimeSinceStartup());
    }
    ASSERT_EQ(loadTimes.size(), 16u);
    const std::vector<std::string> order = {AdsUnit("int", 0, 0), AdsUnit("int", 0, 1), AdsUnit("int", 0, 2)};
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(sdk.Loads()[i].unitId, order[i % 3]) << i;
    for (size_t i = 1; i < 16; ++i) {
        // Integer division groups the waits by threes: i = 1 to 3 gives 10 s, 4 to 6 gives 20 s,
        // and 13 to 15 gives 50 s.
        double expected = 10.0 * static_cast<double>((i - 1) / 3 + 1);
        // A few frames pass between the answer, the retry decision and the queued request.
        EXPECT_NEAR(loadTimes[i] - loadTimes[i - 1], expected, 0.1) << "wait before load " << i + 1;
    }
    // One first request and five rounds over three floors make 1 + 5 x 3 = 16 loads, after which
    // the manager gives up.
    EXPECT_EQ(ads->intFloorGroupAttemptedRetries[0], 5);
    EXPECT_EQ(Lines("AdMob Debug - Waiting 10 seconds to retry interstitial ad loading.."), 3u);
    EXPECT_EQ(Lines("AdMob Debug - Waiting 50 seconds to retry interstitial ad loading.."), 3u);
}

// The parameter is the time scale. At 0 game time stands still, so the waits can run out only if
// they are counted in real time.
INSTANTIATE_TEST_SUITE_P(TimeScales, NeverFillingFloorsTest, ::testing::Values(1.0f, 0.0f));

TEST_F(AdsFixture, OfflineFailuresAreNotRetried) {
    Make();
    FailUnit(AdsUnit("int", 0, 0), 2);
    rt.device().SetReachability(Engine::NetworkReachability::None);
    Ready();
    // Far longer than the ten seconds of a first retry wait, so a single request means that no
    // retry was set up. The failure is still reported to analytics.
    rt.StepSeconds(60);
    EXPECT_EQ(Loads("InterstitialAd"), std::vector<std::string>{AdsUnit("int", 0, 0)});
    EXPECT_EQ(Lines("seconds to retry interstitial ad loading.."), 0u);
    EXPECT_EQ(Sent("admob_error"), std::vector<std::string>{"interstitial_load_failed_2"});
}

TEST_F(AdsFixture, TheFloorIndexIsSharedBySlotsAndResetBySuccess) {
    // Slot 0's failures step the kind's one index; slot 1's shorter list takes it modulo its length.
    Make(AdsSlots{{4, 2}, {}, {}, {}});
    for (int floor = 0; floor < 3; ++floor) FailUnit(AdsUnit("int", 0, floor), 3, 1);
    // The fourth unit gives no answer at all, so neither a failure nor a success moves the index
    // away from 3 before it is checked.
    Sdk::Ads::LoadAnswer never;
    never.timing = Sdk::Timing::Never();
    sdk.script.loadsByUnit[AdsUnit("int", 0, 3)].push_back(never);
    ads->timeBetweenAdLoadRetry = 1;
    Ready();
    // Three waits of 1 s lead from the first unit of slot 0 to its fourth; the extra half second
    // leaves room for the frames in between.
    rt.StepSeconds(3.5);
    EXPECT_EQ(Loads("InterstitialAd"), (std::vector<std::string>{AdsUnit("int", 0, 0), AdsUnit("int", 1, 0),
                                                                 AdsUnit("int", 0, 1), AdsUnit("int", 0, 2),
                                                                 AdsUnit("int", 0, 3)}));
    ASSERT_EQ(ads->intWantedFloorId, 3);
    // Slot 1 was filled at start-up from its first unit. It is emptied so that the next call
    // really loads, and 3 % 2 = 1 then picks its second unit.
    ads->DestroyInterstitialAd(1);
    ads->LoadInterstitialAd(false, true, 1);
    rt.StepFrames(3);
    EXPECT_EQ(Loads("InterstitialAd").back(), AdsUnit("int", 1, 1)) << "index 3 of a list of two";
    EXPECT_TRUE(ads->intIsReady[1]);
    EXPECT_EQ(ads->intWantedFloorId, 0) << "a success resets the kind's index";
    EXPECT_EQ(ads->intFloorGroupAttemptedRetries[1], 0);
}

TEST_F(AdsFixture, ClosedAdvertsReload) {
    Make();
    Ready();
    rt.StepFrames(3);
    ASSERT_TRUE(ads->intIsReady[0]);
    ASSERT_TRUE(ads->rewardIsReady[0]);
    // From here on an advert stays open until CompleteFirst("Closed") releases the answer, so the
    // test decides when the close happens.
    sdk.script.show.closed = Sdk::Timing::Manual();

    // An interstitial is loaded again at once.
    ads->interstitialWaitScreen = nullptr;
    ads->useInterstitialWaitScreen = false;
    ads->ShowInterstitialAd(false, 0);
    rt.StepFrames(3);
    ASSERT_TRUE(ads->intIsVisible[0]);
    size_t before = Loads("InterstitialAd").size();
    ASSERT_TRUE(sdk.Answers().CompleteFirst("Closed"));
    rt.StepFrames(2);
    EXPECT_FALSE(ads->intIsVisible[0]);
    EXPECT_EQ(Loads("InterstitialAd").size(), before + 1);

    // A rewarded advert after 5.0 s of real time, not 4.9.
    ads->ShowRewardAd(0);
    rt.StepFrames(3);
    ASSERT_TRUE(ads->rewardIsVisible[0]);
    before = Loads("RewardedAd").size();
    ASSERT_TRUE(sdk.Answers().CompleteFirst("Closed"));
    rt.Step();
    // The close is delivered at normal speed first. With game time then stopped, the reload can
    // come only from a wait in real time.
    rt.clock().SetTimeScale(0);
    rt.StepSeconds(4.9);
    EXPECT_EQ(Loads("RewardedAd").size(), before);
    // With the 4.9 s before it this makes 5.05 s, just past the wait.
    rt.StepSeconds(0.15);
    EXPECT_EQ(Loads("RewardedAd").size(), before + 1);
}

TEST_F(AdsFixture, FirstLoadTimesAreSentOncePerKind) {
    Make(AdsSlots{{3}, {2}, {3}, {}});
    Ready();
    rt.StepFrames(3);
    // A second rewarded load and a second banner load follow the first ones; the exact list at the
    // end shows that they add no further event.
    ads->DestroyRewardAd(0);
    ads->LoadRewardAd(false, 0);
    rt.StepFrames(3);
    ads->DestroyBannerAd(0, true);
    ads->LoadBannerAd(Sdk::Ads::AdSize::SmartBanner(), AdMob_Manager::AdPosition::Bottom, true, 0);
    rt.StepFrames(12);
    // The preloads at start-up: rewarded, banner, interstitial; no rewarded-interstitial slots, no such event.
    EXPECT_EQ(Sent("admob_ttl"), (std::vector<std::string>{"init_partial", "init_full", "first_rw_load",
                                                            "first_ban_load", "first_int_load"}));
}

TEST_F(AdsFixture, BadSlotsAndEarlyCallsDoNothing) {
    Engine::DeviceProfile profile;
    profile.platform = Engine::DevicePlatform::Android;
    rt.device().ApplyProfile(profile);
    rt.CreateScene("start");
    auto* early = rt.CreateGameObject("Ads")->AddComponent<AdMob_Manager>();
    // No frame has run since the component was added, so both calls are logged and otherwise
    // ignored.
    early->HideBannerAd(0, false);
    early->ShowBannerAd(0, false);
    EXPECT_EQ(Lines("before the first frame is ignored"), 2u);
    // The early manager is removed before Make builds the one that the rest of the test uses.
    Engine::Object::DestroyImmediate(early->gameObject());

    Make(AdsSlots{{3, 0}, {2}, {3}, {}});
    Ready();
    rt.StepFrames(3);
    // Taken once the preloads are out, so that it can show that none of the calls below sends a
    // request.
    size_t loads = sdk.Loads().size();
    ads->LoadInterstitialAd(false, true, 7);
    ads->ShowRewardAd(3);
    ads->HideBannerAd(5, false);
    // Even slot 0 is out of range here, because the rewarded-interstitial list is empty.
    ads->ShowRewardedInterstitialAd(0);
    rt.StepFrames(2);
    EXPECT_EQ(Lines("7 is an invalid interstitial ref id"), 1u);
    EXPECT_EQ(Lines("3 is an invalid reward ad ref id"), 1u);
    EXPECT_EQ(Lines("5 is an invalid banner ad ref id"), 1u);
    // Slot 1 has no unit ids: its preload sent nothing.
    EXPECT_EQ(Lines("No ad unit ids for interstitial slot 1"), 1u);
    EXPECT_FALSE(ads->intIsLoading[1]);
    EXPECT_EQ(sdk.Loads().size(), loads);
}

TEST(AdsDensityTest, FromTheJavaSideOrTheDefault) {
    // The profile's density is what the Java side reports unless it is scripted to say otherwise.
    struct Case {
        float profileDpi;
        std::optional<int> javaDensity;
        float scrDPI;
    };
    // Zero and negative densities fall back to 160, whether they come from the profile or from a
    // scripted Java answer. With a profile of 160 and a Java answer of 320, the Java answer wins.
    for (const Case& c : {Case{480, std::nullopt, 480}, Case{0, std::nullopt, 160}, Case{-3, std::nullopt, 160},
                          Case{160, 320, 320}, Case{480, 0, 160}}) {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        Engine::Runtime local{std::move(o)};
        Engine::DeviceProfile profile;
        profile.platform = Engine::DevicePlatform::Android;
        profile.dpi = c.profileDpi;
        local.device().ApplyProfile(profile);
        if (c.javaDensity)
            local.System<Sdk::Bridge::JavaVm>().script.answers["SystemInfo.GetDensity"] = {*c.javaDensity};
        local.CreateScene("start");
        // The density is settled while the manager is being made, so the sink has to be listening
        // before that.
        auto capture = std::make_shared<Engine::CapturingLogSink>();
        Engine::Log::SinkHandle h{capture};
        AdMob_Manager* manager = TestSupport::MakeAdsManager(local);
        EXPECT_FLOAT_EQ(manager->scrDPI, c.scrDPI) << c.profileDpi;
        // The error is expected exactly where 160 is a fallback: for the profiles 0 and -3 and for
        // the scripted 0, but not for the results 480 and 320.
        EXPECT_EQ(capture->Contains(Engine::LogLevel::Error, "DPI checks failed! Falling back to default!"),
                  c.scrDPI == 160 && c.profileDpi != 160)
            << c.profileDpi;
        // The record proves that the Java side was asked in each case, including those that end
        // with the default.
        auto records = local.System<Sdk::Bridge::JavaVm>().Records().Records();
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const Sdk::SdkRecord& r) {
            return r.call == "CallStatic" && r.args.value("method", "") == "GetDensity";
        }));
    }
}

TEST_F(AdsFixture, AdInspectorOpensInTestModeOrArmsItForTheNextLaunch) {
    Make();
    ads->OpenAdInspector();
    EXPECT_EQ(rt.settings().GetInt("admob_test_mode", 0), 0) << "not ready: nothing at all";
    Ready();
    ads->OpenAdInspector();
    // This is the stored setting that switches test mode on when a manager is created, which is
    // why the running one keeps enableTestMode false.
    EXPECT_EQ(rt.settings().GetInt("admob_test_mode", 0), 1);
    EXPECT_EQ(Lines("Test mode enabled, restart app to test ads and use ad inspector!"), 1u);
    EXPECT_FALSE(ads->enableTestMode) << "from the next launch";
    // One pass without an error and one with "no window". The log is cleared at the start of each,
    // so the counts belong to that pass alone.
    for (std::optional<Sdk::Ads::AdError> error : {std::optional<Sdk::Ads::AdError>{}, std::optional<Sdk::Ads::AdError>{{3, "no window"}}}) {
        sink->Clear();
        sdk.script.inspectorError = error;
        // Set directly in place of a relaunch, so that the call opens the inspector instead of
        // storing the setting.
        ads->enableTestMode = true;
        ads->OpenAdInspector();
        rt.StepFrames(3);
        EXPECT_EQ(Lines("Ad inspector opened successfully!"), error ? 0u : 1u);
        EXPECT_EQ(Lines("Failed to open ad inspector! (no window)"), error ? 1u : 0u);
        EXPECT_EQ(Lines("Failed to open ad inspector (no window)"), error ? 1u : 0u) << "the toast";
    }
}

}  // namespace
