#include "tests/game/ads/AdsFixture.h"

using TestSupport::AdsSlots;

namespace {

// Many shows and closes of the full-screen slots leave nothing behind: listeners, adverts or uses of a
// destroyed advert.
TEST_F(AdsFixture, AThousandShowAndCloseCyclesLeaveNothingBehind) {
    Make(AdsSlots{{1}, {}, {1}, {}});
    ads->debugLogging = false;
    ads->useInterstitialWaitScreen = false;
    int closedInterstitials = 0;
    int closedRewards = 0;
    AdMob_Manager::OnInterstitialAdClosed().Subscribe(ads, [&] { ++closedInterstitials; });
    AdMob_Manager::OnRewardAdClosed().Subscribe(ads, [&] { ++closedRewards; });
    Ready();
    constexpr int Cycles = 1000;
    for (int i = 0; i < Cycles; ++i) {
        ASSERT_TRUE(rt.StepUntil([&] { return ads->intIsReady[0] && ads->rewardIsReady[0]; }, 40, 0.25)) << i;
        ads->ShowInterstitialAd(false, 0);
        ads->ShowRewardAd(0);
        ASSERT_TRUE(rt.StepUntil([&] { return closedInterstitials == i + 1 && closedRewards == i + 1; }, 40, 0.25))
            << i;
        ASSERT_LE(sdk.LiveObjects(), 2) << i;
    }
    EXPECT_EQ(AdMob_Manager::OnInterstitialAdClosed().ListenerCount(), 1u);
    EXPECT_EQ(AdMob_Manager::OnRewardAdClosed().ListenerCount(), 1u);
    EXPECT_EQ(AdMob_Manager::OnInitializationComplete().ListenerCount(), 1u);
    EXPECT_EQ(Lines("used after it was destroyed"), 0u);
    EXPECT_EQ(Lines("destroyed twice"), 0u);
    Engine::Object::DestroyImmediate(ads->gameObject());
    rt.StepFrames(2);  // an answer on its way finds the manager gone and lets its advert go
    EXPECT_EQ(sdk.LiveObjects(), 0);
    EXPECT_EQ(AdMob_Manager::OnInterstitialAdClosed().ListenerCount(), 0u);
    EXPECT_EQ(AdMob_Manager::OnInitializationComplete().ListenerCount(), 0u);
}

}  // namespace
