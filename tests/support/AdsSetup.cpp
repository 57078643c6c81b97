/*
 * Makes an ads manager filled with predictable unit ids and steps the runtime until it reports
 * that it is ready. MakeAdsManager comes first, as InitialiseAds works on the manager it returns.
 */
#include "tests/support/AdsSetup.h"

namespace TestSupport {

std::string AdsUnit(const char* kind, int slot, int floor) {
    return std::string(kind) + std::to_string(slot) + "-f" + std::to_string(floor);
}

AdMob_Manager::PlatformAdData AdsPlatformData(const AdsSlots& slots) {
    // Each number is one slot's floor count: {2, 2} for "ban" gives ban0-f0 and ban0-f1, then
    // ban1-f0 and ban1-f1. A count of 0 still adds a slot, with no ids.
    auto make = [](const char* kind, const std::vector<int>& floors) {
        std::vector<AdMob_Manager::AdFloorIDs> out;
        for (size_t slot = 0; slot < floors.size(); ++slot) {
            AdMob_Manager::AdFloorIDs ids;
            for (int floor = 0; floor < floors[slot]; ++floor) ids.floorId.push_back(AdsUnit(kind, static_cast<int>(slot), floor));
            out.push_back(ids);
        }
        return out;
    };
    AdMob_Manager::PlatformAdData data;
    data.interstitialFloorData = make("int", slots.interstitial);
    data.bannerFloorData = make("ban", slots.banner);
    data.rewardFloorData = make("rw", slots.reward);
    data.rewardedInterstitialFloorData = make("ri", slots.rewardedInterstitial);
    return data;
}

AdMob_Manager* MakeAdsManager(Engine::Runtime& rt, const AdsSlots& slots) {
    Engine::GameObject* go = rt.CreateGameObject("Ads");
    // Inactive while the component is added, so it does not wake before its unit ids are set.
    go->SetActive(false);
    auto* ads = go->AddComponent<AdMob_Manager>();
    ads->platformAdData.AndroidAdData = AdsPlatformData(slots);
    go->SetActive(true);
    rt.Step();
    return ads;
}

bool InitialiseAds(Engine::Runtime& rt, AdMob_Manager& ads, int maxFrames) {
    ads.InitializeAdMob();
    return rt.StepUntil([&] { return ads.isAdMobInitialized; }, maxFrames);
}

}  // namespace TestSupport
