#include "game/ads/RewardAdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"

void RewardAdsManager::ShowRewardAd(const std::string& rewardId) {
    activeRewardAd = rewardId;
    Engine::Log::Info("Reward advert requested: " + rewardId);
}

AERO_TYPE(RewardAdsManager, "RewardAdsManager", Engine::Component) {
    t.Operation("ShowRewardAd", &RewardAdsManager::ShowRewardAd);
}
