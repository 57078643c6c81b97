#pragma once
// What the ads stand-in answers: start-up and its adapters, loads per unit id, shows, and the ad inspector.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/NextAnswer.h"
#include "sdk/Timing.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/InitializationStatus.h"

namespace Sdk::Ads {

struct AdapterScript {
    std::string name;
    AdapterState state = AdapterState::Ready;
    std::string description = "Ready";
    // A not-ready adapter turns ready this many frames after the start-up answer; negative: never.
    int readyAfterFrames = -1;
};

struct InitScript {
    Timing timing = Timing::AtOnce();
    // The answer carries no status at all.
    bool nullStatus = false;
    std::vector<AdapterScript> adapters{{"ChartboostAdapter"}, {"SecondNetworkAdapter"}};
};

struct LoadAnswer {
    // The SDK's code for a request that found no advert.
    static constexpr int NoFillCode = 3;

    LoadAnswer() = default;
    LoadAnswer(std::optional<LoadAdError> error, Timing timing = Timing::AfterFrames(1))
        : error(std::move(error)), timing(timing) {}

    std::optional<LoadAdError> error;
    Timing timing = Timing::AfterFrames(1);
    // Banners: a refresh of the loaded banner fails this long after the load.
    std::optional<LoadAdError> refreshFailure;
    Timing refreshTiming = Timing::AfterSeconds(60);
};

struct ShowScript {
    // Opened this long after the show; never: the advert never opens (and so never closes).
    Timing opened = Timing::AfterFrames(1);
    // Rewarded kinds: the reward, or none.
    std::optional<Reward> reward = Reward{"coins", 1};
    // The reward comes this many real seconds after the close instead of before it.
    std::optional<double> rewardSecondsAfterClose;
    // Closed this long after opening.
    Timing closed = Timing::AfterFrames(1);
};

struct AdsScript {
    InitScript init;
    LoadAnswer load;
    // Answers for one unit id, used before the default.
    std::map<std::string, std::deque<LoadAnswer>> loadsByUnit;
    ShowScript show;
    // Shows of one unit id's adverts, used before the default.
    std::map<std::string, std::deque<ShowScript>> showsByUnit;
    std::optional<AdError> inspectorError;

    LoadAnswer NextLoad(const std::string& unitId) { return Next(loadsByUnit, unitId, load); }
    ShowScript NextShow(const std::string& unitId) { return Next(showsByUnit, unitId, show); }

private:
    template <typename Answer>
    static Answer Next(std::map<std::string, std::deque<Answer>>& byUnit, const std::string& unitId,
                       const Answer& fallback) {
        auto it = byUnit.find(unitId);
        return it == byUnit.end() ? fallback : NextAnswer(it->second, fallback);
    }
};

}  // namespace Sdk::Ads
