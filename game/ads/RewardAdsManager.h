#pragma once
// The game's rewarded placements over the ads manager; so far only the request the shop's button makes.
#include <string>

#include "game/foundation/SceneSingleton.h"

class RewardAdsManager : public Foundation::SceneSingleton<RewardAdsManager> {
public:
    void ShowRewardAd(const std::string& rewardId);

    // The reward id of the advert being shown; empty when none is pending.
    std::string activeRewardAd;
};
