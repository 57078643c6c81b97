/*
 * Checks what the player gets and reads after asking for a rewarded advert. ShowRewardAd remembers
 * the name of the pending reward; the SDK's reward and close events may then come in either order,
 * and the pending name is cleared once the matter is settled. If the close comes first, an overlay
 * holds the player for a short time while a late reward may still arrive. The ads manager must
 * exist and be loaded before a show, and its events reach the rewards manager on later frames.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardAdsManager.h"
#include "game/foundation/SaveData.h"
#include "game/services/ClickLockManager.h"
#include "game/ui/MenuInterface.h"
#include "tests/game/ads/AdsFixture.h"

using Sdk::Timing;
using TestSupport::AdsSlots;

namespace {

// Says compares only the start of the message, so these texts may be followed by more in the game.
constexpr const char* Success = "You've successfully watched an advert. Here is your reward: 10,000 Coins!";
constexpr const char* Cancelled = "Reward Advert Cancelled!";
constexpr const char* Failed = "Failed to show advert!";

struct RewardTest : AdsFixture {
    RewardAdsManager* rewards = nullptr;
    Game::UI::MenuInterface* menu = nullptr;
    ClickLockManager* overlay = nullptr;
    Engine::Text* message = nullptr;
    Engine::Text* overlayText = nullptr;
    Engine::GameObject* notReady = nullptr;

    // The base SetUp and Make come first because the objects below are created in the scene that
    // Make opens. The closing Step gives the new components a frame before a test uses them.
    void SetUp() override {
        AdsFixture::SetUp();
        Make(AdsSlots{{}, {}, {3}, {}});
        menu = rt.CreateGameObject("Menu")->AddComponent<Game::UI::MenuInterface>();
        notReady = rt.CreateGameObject("Reward Not Ready");
        notReady->SetActive(false);
        menu->rewardAdNotReady = notReady;
        menu->purchaseUI = rt.CreateGameObject("Purchase");
        message = rt.CreateGameObject("Message")->AddComponent<Engine::Text>();
        menu->purchaseText = message;
        overlay = rt.CreateGameObject("Click Lock")->AddComponent<ClickLockManager>();
        overlayText = rt.CreateGameObject("Overlay Text")->AddComponent<Engine::Text>();
        overlay->centerText = overlayText;
        rewards = rt.CreateGameObject("Rewards")->AddComponent<RewardAdsManager>();
        sdk.script.show.closed = Timing::Manual();
        rt.Step();
    }
    int Money() const { return Foundation::SaveData::instance()->money(); }
    bool Says(const char* text) const { return message->text.rfind(text, 0) == 0; }
};

TEST_F(RewardTest, NotReadyShowsThePanelLoadsAndPaysNothing) {
    Sdk::Ads::LoadAnswer slow;
    // The load outlasts the request, so the slot is loading but not ready when the player asks.
    // After 70 frames the ad has arrived, and it must not open by itself for a request that was
    // already turned down.
    slow.timing = Timing::AfterFrames(60);
    sdk.script.loadsByUnit[TestSupport::AdsUnit("rw", 0, 0)].push_back(slow);
    Ready();
    int before = Money();
    rewards->ShowRewardAd("reward_coins");
    EXPECT_TRUE(notReady->activeSelf());
    EXPECT_TRUE(rewards->activeRewardAd.empty()) << "nothing is remembered";
    EXPECT_TRUE(ads->rewardIsLoading[0]);
    rt.StepFrames(70);
    EXPECT_EQ(Money(), before);
    EXPECT_FALSE(ads->rewardIsVisible[0]);
}

struct RaceCase {
    const char* name;
    // Seconds between the close and the reward. It has no effect when rewarded is false, since
    // then the script holds no reward to deliver.
    std::optional<double> rewardAfterClose;  // none: before the close
    bool rewarded;
    double amount;
    bool paid;
    const char* says;
};

class RewardRaceTest : public RewardTest, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(RewardRaceTest, CoinsAreGrantedOnceWhateverTheOrder) {
    const RaceCase& c = GetParam();
    sdk.script.show.reward = c.rewarded ? std::optional<Sdk::Ads::Reward>(Sdk::Ads::Reward{"coins", c.amount}) : std::nullopt;
    sdk.script.show.rewardSecondsAfterClose = c.rewardAfterClose;
    Ready();
    rt.StepFrames(3);
    int before = Money();
    // Stopping scaled time proves that the wait for a late reward runs on real time and cannot
    // hang in a paused game.
    rt.clock().SetTimeScale(0);
    rewards->ShowRewardAd("reward_coins");
    rt.StepFrames(3);
    ASSERT_TRUE(ads->rewardIsVisible[0]);
    ASSERT_TRUE(sdk.Answers().CompleteFirst("Closed"));
    rt.StepFrames(4);
    // At the close the manager cannot tell a late reward from one that will not come, so both
    // cases show the overlay. A reward already received needs no wait.
    bool waitsForALateReward = !c.rewarded || c.rewardAfterClose.has_value();
    EXPECT_EQ(overlay->isVisible, waitsForALateReward);
    if (waitsForALateReward) {
        EXPECT_EQ(overlayText->text, "Checking Reward Completion Status..\n[sup][FFFF00]Hold on![-][/sup]");
    }
    // Long enough for the latest scripted reward, at 2.5 s, to arrive and for the wait to end, so
    // the money and the message are final when read.
    rt.StepSeconds(3);
    EXPECT_FALSE(overlay->isVisible);
    EXPECT_EQ(Money(), before + (c.paid ? RewardAdsManager::CoinReward : 0));
    EXPECT_TRUE(Says(c.says)) << message->text;
    EXPECT_TRUE(rewards->activeRewardAd.empty());
    // A reward arriving much later finds nothing pending.
    rewards->OnRewardAdRewarded({"coins", 1});
    EXPECT_EQ(Money(), before + (c.paid ? RewardAdsManager::CoinReward : 0));
}

// The reward after 1.0 s is paid and the one after 2.5 s is not, so the wait ends somewhere
// between them. An amount of 37 pays the same CoinReward as an amount of 1: the SDK's figure
// decides nothing. Each case also sends one more reward at the end, which must not pay again.
INSTANTIATE_TEST_SUITE_P(
    Orders, RewardRaceTest,
    ::testing::Values(RaceCase{"before_close", std::nullopt, true, 1, true, Success},
                      RaceCase{"one_second_after", 1.0, true, 1, true, Success},
                      RaceCase{"any_amount_pays_the_same", std::nullopt, true, 37, true, Success},
                      RaceCase{"too_late", 2.5, true, 1, false, Cancelled},
                      RaceCase{"no_reward", std::nullopt, false, 0, false, Cancelled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardTest, DoubleMoneyHidesTheBannerAndRunsTheMissionsActionOnce) {
    Ready();
    rt.StepFrames(3);
    int granted = 0;
    // Counts calls rather than setting a flag, so a second grant during the three seconds after
    // the close would be noticed.
    rewards->OnMissionCoinDoubleRewardGranted = [&] { ++granted; };
    rewards->ShowRewardAd("double_coins");
    rt.StepFrames(3);
    ASSERT_TRUE(sdk.Answers().CompleteFirst("Closed"));
    rt.StepSeconds(3);
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(message->text.empty()) << "nothing is said for the double money";
}

TEST_F(RewardTest, ALoadFailureWhileCoinsArePendingSaysSo) {
    Ready();
    rt.StepFrames(3);
    rewards->ShowRewardAd("reward_coins");
    // Calls the handler directly while the coins are pending. The message and the cleared name are
    // read without a frame in between, so both must be set inside the call. Clearing the name
    // keeps a later reward from being paid for this request.
    rewards->OnRewardAdFailed(Sdk::Ads::LoadAdError(3, "No fill"));
    EXPECT_TRUE(Says(Failed));
    EXPECT_TRUE(rewards->activeRewardAd.empty());
}

TEST_F(RewardTest, ItsSubscriptionsEndWithIt) {
    EXPECT_EQ(AdMob_Manager::OnRewardAdClosed().ListenerCount(), 1u);
    // Destroys at once rather than at the end of the frame, so the counts can be read on the next
    // lines. The events are reached through static calls and do not end with the component, so it
    // has to take its listeners off itself. The rewards pointer must not be used after this.
    Engine::Object::DestroyImmediate(rewards->gameObject());
    EXPECT_EQ(AdMob_Manager::OnRewardAdClosed().ListenerCount(), 0u);
    EXPECT_EQ(AdMob_Manager::OnRewardAdRewarded().ListenerCount(), 0u);
    EXPECT_EQ(AdMob_Manager::OnRewardAdFailedToLoad().ListenerCount(), 0u);
}

}  // namespace
