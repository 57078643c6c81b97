/*
 * Drives the manager's banner slots against a scripted SDK: a test loads, moves, hides or fails
 * banners, steps frames so that the answers arrive, then compares the view, the manager's per-slot
 * state and the recorded loads. BannerTest switches preloading off and calls Ready() before its
 * first load. BannerPreloadTest leaves preloading on and makes its request before Ready(), to see
 * what that does to the preload.
 */
#include "sdk/ads/BannerView.h"
#include "tests/game/ads/AdsFixture.h"

using AdPosition = AdMob_Manager::AdPosition;
using Sdk::Ads::AdSize;
using TestSupport::AdsSlots;
using TestSupport::AdsUnit;

namespace {

struct BannerTest : AdsFixture {
    void SetUp() override {
        AdsFixture::SetUp();
        // The second list is the banners: two slots with two unit ids each. The other kinds get no
        // slots, so they add no loads of their own.
        Make(AdsSlots{{}, {2, 2}, {}, {}});
        // Only what a test asks for is loaded.
        ads->mainPreloadBannerType = AdMob_Manager::BannerSizeType::NONE;
        ads->preloadBannerType[0] = AdMob_Manager::BannerSizeType::NONE;
    }
    // Null while the slot holds no banner. OnScreen tests for that; a test that dereferences the
    // result itself has to be sure that a banner is there.
    const Sdk::Ads::BannerView* View(int slot) const { return ads->adMobBanner[static_cast<size_t>(slot)].get(); }
    bool OnScreen(int slot) const { return View(slot) != nullptr && View(slot)->IsOnScreen(); }
};

TEST_F(BannerTest, BottomThenTopInTheSameSlotOnlyMovesTheBanner) {
    Ready();
    ads->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Bottom, true, 0);
    rt.StepFrames(3);
    ASSERT_TRUE(OnScreen(0));
    EXPECT_EQ(View(0)->Position(), AdPosition::Bottom);
    // Requested as a full-width adaptive banner, remembered as the smart banner.
    EXPECT_EQ(View(0)->Size().AdType(), AdSize::Type::AnchoredAdaptive);
    EXPECT_EQ(ads->bannerInMemorySize[0].AdType(), AdSize::Type::SmartBanner);
    // The address is kept for comparison after the second load. Together with the single recorded
    // BannerView load it shows that the view was reused, not replaced.
    const auto* first = View(0);
    ads->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true, 0);
    rt.StepFrames(2);
    EXPECT_EQ(View(0), first);
    EXPECT_TRUE(OnScreen(0));
    EXPECT_EQ(View(0)->Position(), AdPosition::Top);
    EXPECT_EQ(Loads("BannerView").size(), 1u);
}

TEST_F(BannerTest, TheCentreBannerTakesOverAndANewSizeIsMadeAgainTenFramesLater) {
    Ready();
    ads->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Bottom, true, 0);
    rt.StepFrames(3);
    ads->LoadBannerAd(300, 200, 10, 10, true, 1);
    rt.StepFrames(3);
    EXPECT_EQ(ads->activeBannerRefId, 1);
    EXPECT_FALSE(OnScreen(0));
    EXPECT_TRUE(OnScreen(1));
    EXPECT_EQ(View(1)->UnitId(), AdsUnit("ban", 1, 0));
    ads->HideBannerAd(1, false);
    rt.StepFrames(2);
    EXPECT_FALSE(OnScreen(1));
    EXPECT_FALSE(OnScreen(0)) << "hiding slot 1 does not bring slot 0 back";

    // Same size again: only moved, the stored (x, y) kept.
    ads->LoadBannerAd(300, 200, 40, 50, true, 1);
    rt.StepFrames(2);
    EXPECT_TRUE(OnScreen(1));
    EXPECT_EQ(View(1)->X(), 40);
    EXPECT_EQ(ads->bannerInMemoryPositionXY[1].x, 10);
    // A new size: destroyed now, made again 10 frames later.
    std::weak_ptr<Sdk::Ads::BannerView> old = ads->adMobBanner[1];
    ads->LoadBannerAd(320, 200, 40, 50, true, 1);
    rt.StepFrames(2);
    EXPECT_TRUE(old.expired() || old.lock()->IsDestroyed());
    EXPECT_EQ(View(1), nullptr);
    // Two frames have passed since the request, so nine more make eleven, just beyond the
    // ten-frame wait.
    rt.StepFrames(9);
    ASSERT_NE(View(1), nullptr);
    rt.StepFrames(2);
    EXPECT_TRUE(OnScreen(1));
    EXPECT_EQ(View(1)->Size(), AdSize(320, 200));
    EXPECT_EQ(Lines("used after it was destroyed"), 0u);
}

// size and display go into the request. loaded says whether the unit must be asked for, and
// position is where the view must then be.
struct PreloadCase {
    const char* name;
    AdSize size;
    bool display;
    bool loaded;
    AdPosition position;
};

class BannerPreloadTest : public AdsFixture, public ::testing::WithParamInterface<PreloadCase> {};

TEST_P(BannerPreloadTest, RequestsBeforeStartUpShapeThePreload) {
    const PreloadCase& c = GetParam();
    Make(AdsSlots{{}, {2}, {}, {}});
    ads->LoadBannerAd(c.size, AdPosition::Bottom, c.display, 0);
    Ready();
    rt.StepFrames(3);
    EXPECT_EQ(sdk.LoadCount(AdsUnit("ban", 0, 0)), c.loaded ? 1 : 0);
    if (!c.loaded) return;
    const auto& view = ads->adMobBanner[0];
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Position(), c.position);
    EXPECT_EQ(view->IsOnScreen(), c.display);
}

// A smart banner request lets the preload go ahead, shown or hidden as asked. AdSize::Banner()
// leaves the load count at 0, and its Top is not compared because the test returns before that.
INSTANTIATE_TEST_SUITE_P(Requests, BannerPreloadTest,
                         ::testing::Values(PreloadCase{"smart_shown", AdSize::SmartBanner(), true, true, AdPosition::Bottom},
                                           PreloadCase{"smart_hidden", AdSize::SmartBanner(), false, true, AdPosition::Bottom},
                                           PreloadCase{"other_size", AdSize::Banner(), true, false, AdPosition::Top}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannerTest, OverlayDepthsRememberAndGiveBackTheWish) {
    Ready();
    ads->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Bottom, true, 0);
    rt.StepFrames(3);
    ASSERT_TRUE(OnScreen(0));
    int closed = 0;
    AdMob_Manager::OnBannerAdClosed().Subscribe(ads, [&] { ++closed; });
    // Each overlay hide adds a level and each show takes one off, so the depth goes 2, 1, 0. The
    // banner stays hidden at 1 and returns at 0, because it was wanted when the first level began.
    ads->HideBannerAd(true);
    ads->HideBannerAd(true);
    EXPECT_EQ(ads->bannerOverlayDepth, 2);
    ads->ShowBannerAd(0, false);
    EXPECT_EQ(ads->bannerOverlayDepth, 1);
    EXPECT_FALSE(OnScreen(0));
    ads->ShowBannerAd(0, false);
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
    EXPECT_TRUE(OnScreen(0));
    rt.Step();
    EXPECT_EQ(closed, 1) << "hiding a visible banner raises the close once";
    // Not wanted when the overlay began: it stays hidden afterwards.
    ads->HideBannerAd(0, false);
    ads->HideBannerAd(true);
    ads->ShowBannerAd(0, false);
    EXPECT_FALSE(OnScreen(0));
    EXPECT_FALSE(ads->bannerWantedVisible[0]);
    rt.Step();
    EXPECT_EQ(closed, 2) << "hiding a banner that is not visible raises nothing";
    // A load with display ends every overlay level at once.
    ads->HideBannerAd(true);
    ads->HideBannerAd(true);
    ads->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Bottom, true, 0);
    // Checked without a frame step: the load itself takes the depth from 2 to 0 and shows the
    // banner that the slot already holds.
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
    EXPECT_TRUE(OnScreen(0));
}

TEST_F(BannerTest, FailedBannersRetryFromMemoryAndTheRefreshFailureCountsToo) {
    FailUnit(AdsUnit("ban", 0, 0), 3, 1);
    ads->timeBetweenAdLoadRetry = 2;
    Ready();
    ads->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Bottom, true, 0);
    rt.StepFrames(3);
    EXPECT_EQ(Sent("admob_error"), std::vector<std::string>{"banner_load_failed_3"});
    // Just longer than the retry wait of 2 s. The retry moves on to the slot's second unit id, and
    // its position comes from what the slot remembers, as the test does not ask again.
    rt.StepSeconds(2.2);
    EXPECT_EQ(Loads("BannerView"), (std::vector<std::string>{AdsUnit("ban", 0, 0), AdsUnit("ban", 0, 1)}));
    rt.StepFrames(3);
    EXPECT_TRUE(OnScreen(0));
    EXPECT_EQ(View(0)->Position(), AdPosition::Bottom);

    // The load itself is given no error; a refresh fails later with code 0. That failure must be
    // reported as a failed load is, and must clear the slot's ready flag.
    Sdk::Ads::LoadAnswer refreshing;
    refreshing.refreshFailure = Sdk::Ads::LoadAdError(0, "refresh", std::nullopt, true);
    refreshing.refreshTiming = Sdk::Timing::AfterFrames(2);
    sdk.script.loadsByUnit[AdsUnit("ban", 1, 0)].push_back(refreshing);
    ads->LoadBannerAd(300, 250, 0, 0, true, 1);
    rt.StepFrames(6);
    EXPECT_EQ(Sent("admob_error").back(), "banner_load_failed_0") << "response info that throws is ignored";
    EXPECT_FALSE(ads->bannerIsReady[1]);
}

// On desktop a failed load is neither reported nor retried: after 30 s there is still one request,
// and the slot still counts as loading.
TEST_F(AdsFixture, DesktopRunsIgnoreBannerFailures) {
    sdk.script.load.error = Sdk::Ads::LoadAdError(3, "No fill");
    Make(AdsSlots{{}, {2}, {}, {}}, Engine::DevicePlatform::Desktop);
    Ready();
    rt.StepSeconds(30);
    EXPECT_EQ(sdk.LoadCount(AdsUnit("ban", 0, 0)), 1);
    EXPECT_TRUE(ads->bannerIsLoading[0]);
    EXPECT_TRUE(Sent("admob_error").empty());
}

}  // namespace
