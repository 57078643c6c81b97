#pragma once
// An ads manager with slots of its own unit ids, made ready on the stepped clock.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/ads/AdMob_Manager.h"

namespace TestSupport {

struct AdsSlots {
    // Floors per slot of each kind; unit ids are "<kind><slot>-f<floor>" ("int0-f1", "ban1-f0", "rw0-f2", "ri0-f0").
    std::vector<int> interstitial{3};
    std::vector<int> banner{2, 2};
    std::vector<int> reward{3};
    std::vector<int> rewardedInterstitial{};
};

AdMob_Manager::PlatformAdData AdsPlatformData(const AdsSlots& slots);
// Unit id of a slot's floor.
std::string AdsUnit(const char* kind, int slot, int floor);

// Adds the manager (slots in `AndroidAdData`) to a new object of the current scene and runs its first frame.
AdMob_Manager* MakeAdsManager(Engine::Runtime& rt, const AdsSlots& slots = {});
// Starts it as the consent flow would and steps until it is ready; false when it never became ready.
bool InitialiseAds(Engine::Runtime& rt, AdMob_Manager& ads, int maxFrames = 60);

}  // namespace TestSupport
