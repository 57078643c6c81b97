/*
 * Drives interstitial and rewarded ads through a scripted SDK and checks the ads manager's slot
 * flags at chosen moments. A test builds the manager with Make, loads ads with Ready, asks for a
 * show, then steps frames or seconds before reading the flags. Where an ad is shown, its close is
 * usually held back by the script, so the ad stays open until the test completes the "Closed"
 * answer. A scripted load answer has to be queued before Ready, because the first requests start
 * there.
 */
#include "engine/core/GameObject.h"
#include "game/services/ClickLockManager.h"
#include "game/services/PersonalisationManager.h"
#include "tests/game/ads/AdsFixture.h"

using Sdk::Timing;
using TestSupport::AdsSlots;

namespace {

struct InterstitialTest : AdsFixture {
    Engine::GameObject* waitScreen = nullptr;

    void SetUp() override {
        AdsFixture::SetUp();
        Make(AdsSlots{{3}, {2, 2}, {3}, {}});
        waitScreen = rt.CreateGameObject("Wait Screen");
        waitScreen->SetActive(false);
        ads->interstitialWaitScreen = waitScreen;
        sdk.script.show.closed = Timing::Manual();
    }
    // An ASSERT inside a helper leaves only the helper. If one fails here, the calling test still
    // runs on, so later failures may just follow from this one.
    void ReadyWithBanner() {
        Ready();
        ads->LoadBannerAd(Sdk::Ads::AdSize::SmartBanner(), AdMob_Manager::AdPosition::Bottom, true, 0);
        // Asked while the start-up preload is still queued: made again 10 frames later.
        rt.StepFrames(14);
        ASSERT_TRUE(ads->intIsReady[0]);
        ASSERT_TRUE(ads->bannerIsVisible[0]);
    }
};

TEST_F(InterstitialTest, ShowsBehindTheWaitScreenAndTheCloseGivesTheBannerBack) {
    ReadyWithBanner();
    // With scaled time stopped, the one-second wait can end only if it counts unscaled time, as it
    // must when the game is paused.
    rt.clock().SetTimeScale(0);  // real time only
    ads->ShowInterstitialAd(true, 0);
    EXPECT_FALSE(ads->bannerIsVisible[0]) << "banners hide as an overlay";
    rt.Step();
    EXPECT_TRUE(waitScreen->activeSelf());
    EXPECT_TRUE(ads->isIntLoadingScreenActive);
    // One frame plus 0.9 s stays short of the one-second wait. The next 0.2 s takes the total past
    // 1.1 s, and two more frames let the SDK's opening reach the slot flags.
    rt.StepSeconds(0.9);
    EXPECT_FALSE(ads->intIsVisible[0]) << "the wait screen shows for a second first";
    rt.StepSeconds(0.2);
    rt.StepFrames(2);
    EXPECT_TRUE(ads->intIsVisible[0]);
    EXPECT_TRUE(waitScreen->activeSelf());
    // Counted before the close so that the reload shows up as a difference of one, whatever was
    // loaded at start-up.
    size_t loads = Loads("InterstitialAd").size();
    ASSERT_TRUE(sdk.Answers().CompleteFirst("Closed"));
    rt.StepFrames(3);
    EXPECT_FALSE(waitScreen->activeSelf());
    EXPECT_FALSE(ads->isIntLoadingScreenActive);
    EXPECT_TRUE(ads->bannerIsVisible[0]);
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
    EXPECT_EQ(Loads("InterstitialAd").size(), loads + 1) << "reloaded at once";
    EXPECT_EQ(AdMob_Manager::OnInterstitialAdClosed().ListenerCount(), 0u) << "the wait screen left its listener";
}

TEST_F(InterstitialTest, AnInterstitialThatNeverOpensIsGivenUpAfterThreeSeconds) {
    sdk.script.show.opened = Timing::Never();
    ReadyWithBanner();
    ads->ShowInterstitialAd(true, 0);
    rt.Step();
    // The limit starts after the wait screen's own second: 1.0 + 3.0 = 4.0 s in all. At 3.9 s the
    // show is still pending, and the further 0.2 s carries it past the limit.
    rt.StepSeconds(1.0 + 2.9);
    EXPECT_TRUE(ads->isIntLoadingScreenActive);
    rt.StepSeconds(0.2);
    EXPECT_FALSE(ads->isIntLoadingScreenActive);
    EXPECT_FALSE(waitScreen->activeSelf());
    EXPECT_FALSE(ads->intWantedVisible[0]) << "the wish is cancelled";
    EXPECT_TRUE(ads->bannerIsVisible[0]);
}

TEST_F(InterstitialTest, AMissingWaitScreenShowsAtOnceWithOneError) {
    // Clears only the manager's reference. The object made in SetUp still exists, so this stands
    // for a scene where the field was left unassigned.
    ads->interstitialWaitScreen = nullptr;
    ReadyWithBanner();
    ads->ShowInterstitialAd(true, 0);
    rt.StepFrames(3);
    EXPECT_TRUE(ads->intIsVisible[0]);
    EXPECT_EQ(Lines("Interstitial wait screen is enabled but not set! The interstitial will not be delayed."), 1u);
}

TEST_F(InterstitialTest, ANotYetLoadedInterstitialShowsWhenItArrives) {
    Sdk::Ads::LoadAnswer slow;
    slow.timing = Timing::AfterFrames(30);
    // Queued for the first unit of slot 0 before Ready asks for it. The load then takes 30 frames,
    // so both show requests arrive while it is running, and 33 frames are enough to see the
    // result.
    sdk.script.loadsByUnit[TestSupport::AdsUnit("int", 0, 0)].push_back(slow);
    Ready();
    ads->ShowInterstitialAd(false, 0);  // no wait screen asked for...
    ads->ShowInterstitialAd(false, 0);
    rt.StepFrames(33);
    EXPECT_EQ(Loads("InterstitialAd").size(), 1u) << "asked twice while loading: one request";
    EXPECT_TRUE(waitScreen->activeSelf()) << "...but shown through it once loaded";
}

// Consent not yet given when the show is asked: the consent flow runs first, behind the "Loading" overlay.
struct ConsentCase {
    // Counted from the end of the wait screen's second, not from the show request. The test has
    // already spent 0.1 s of it when the form is found open, hence the subtraction before the form
    // is dismissed.
    double flowSeconds;
    bool shown;
};

class InterstitialConsentTest : public InterstitialTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(InterstitialConsentTest, TheFlowMustEndBeforeTheWaitScreenGivesUp) {
    auto* overlay = rt.CreateGameObject("Click Lock")->AddComponent<ClickLockManager>();
    auto* flow = rt.CreateGameObject("Consent")->AddComponent<PersonalisationManager>();
    ReadyWithBanner();
    ASSERT_FALSE(flow->isActiveAuthFlowPending());
    // Changed only after the ads are loaded. Make sets NotRequired, so loading goes through
    // without a form and the show is the first step to meet the missing consent.
    consent.SetConsentStatus(Sdk::Consent::ConsentStatus::Required);
    ads->ShowInterstitialAd(true, 0);
    rt.Step();
    // After the wait screen's second the consent flow runs behind the "Loading" overlay with its form.
    rt.StepSeconds(1.1);
    EXPECT_TRUE(overlay->isVisible);
    ASSERT_TRUE(consent.ShownForm());
    // The player takes the flow's time over the form.
    rt.StepSeconds(GetParam().flowSeconds - 0.1);
    ASSERT_TRUE(consent.DismissForm(Sdk::Consent::ConsentPlatform::Choice::Consent));
    rt.StepFrames(6);
    EXPECT_EQ(ads->intIsVisible[0], GetParam().shown);
    // The ad is not closed in either case, so in the shown case the loading flag has to drop
    // without a close event.
    rt.StepSeconds(2);
    EXPECT_FALSE(ads->isIntLoadingScreenActive);
}

// The limit is three seconds after the wait. A 2.0 s flow ends inside it and the ad opens; a 4.0 s
// flow ends after the wish was cancelled, so consent given then opens nothing.
INSTANTIATE_TEST_SUITE_P(FlowLengths, InterstitialConsentTest,
                         ::testing::Values(ConsentCase{2.0, true}, ConsentCase{4.0, false}));

TEST_F(AdsFixture, NotificationsComeAfterTheChangeOnTheGameThread) {
    Make(AdsSlots{{3}, {}, {3}, {}});
    sdk.script.show.closed = Sdk::Timing::Manual();
    Ready();
    rt.StepFrames(3);
    // Holds the flags as a listener finds them during the callback. Reading them after the frame
    // would not show whether the change came before the notification.
    struct Seen {
        bool ready, visible, loading;
        bool gameThread;
    };
    std::vector<Seen> closes;
    AdMob_Manager::OnRewardAdClosed().Subscribe(ads, [&] {
        closes.push_back({ads->rewardIsReady[0], ads->rewardIsVisible[0], ads->rewardIsLoading[0],
                          rt.dispatch().IsGameThread()});
    });
    std::vector<double> rewards;
    AdMob_Manager::OnRewardAdRewarded().Subscribe(ads, [&](const Sdk::Ads::Reward& reward) { rewards.push_back(reward.amount); });
    ads->ShowRewardAd(0);
    rt.StepFrames(3);
    ASSERT_TRUE(sdk.Answers().CompleteFirst("Closed"));
    EXPECT_TRUE(closes.empty()) << "raised at the next drain, not inside the SDK's answer";
    rt.StepFrames(2);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_FALSE(closes[0].ready);
    EXPECT_FALSE(closes[0].visible);
    // Listeners run before any new load of the slot begins, so a handler sees an empty, idle slot.
    EXPECT_FALSE(closes[0].loading);
    EXPECT_TRUE(closes[0].gameThread);
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdsFixture, ARewardedAdThatFailsToShowClearsTheSlotAndRetries) {
    Make(AdsSlots{{}, {}, {3}, {}});
    ads->timeBetweenAdLoadRetry = 1;
    Ready();
    rt.StepFrames(3);
    ASSERT_TRUE(ads->rewardIsReady[0]);
    int failed = 0;
    AdMob_Manager::OnRewardAdFailedToShow().Subscribe(ads, [&] { ++failed; });
    // Calls the manager's failure handler directly. The slot is cleared inside the call, while the
    // listener count is read only after frames have run.
    ads->RewardAdFailedToShow(0);
    EXPECT_FALSE(ads->rewardIsReady[0]);
    // The retry has to survive the destruction of the failed ad. It is due after 1 s, so 1.2 s is
    // enough to see the second load, whose last unit index has moved from 0 to 1.
    ads->DestroyRewardAd(0);
    rt.StepSeconds(1.2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Loads("RewardedAd").size(), 2u);
    EXPECT_EQ(Loads("RewardedAd").back(), TestSupport::AdsUnit("rw", 0, 1)) << "the retry steps the floor";
}

}  // namespace
