#pragma once
// The game's rewarded placements over the ads manager's rewarded slot 0: free coins from the shop and the
// doubled money of a finished mission. It turns the manager's notifications into the reward and tells the
// player when the advert was not ready, not watched to the end, or failed.
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "game/foundation/SceneSingleton.h"
#include "sdk/ads/AdTypes.h"

class RewardAdsManager : public Foundation::SceneSingleton<RewardAdsManager> {
public:
    static constexpr int CoinReward = 10000;
    // Real seconds a closed advert waits for a reward that comes after the close.
    static constexpr float LateRewardSeconds = 2.0f;

    void Start() override;

    // "reward_coins" or "double_coins".
    void ShowRewardAd(const std::string& rewardId);
    void OnRewardAdRewarded(const Sdk::Ads::Reward& reward);
    void OnRewardAdClosed();
    void OnRewardAdFailed(const Sdk::Ads::LoadAdError& error);
    Engine::Routine DelayedAdClose();

    // What "double_coins" grants; set by the mission that ends with money.
    std::function<void()> OnMissionCoinDoubleRewardGranted;

    // The reward id of the advert being shown; empty when none is pending.
    std::string activeRewardAd;
    bool didWatchFullAd = false;
};
