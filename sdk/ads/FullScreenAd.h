#pragma once
// A loaded interstitial, rewarded advert or rewarded interstitial: shown once, then destroyed.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/AdTypes.h"

namespace Sdk::Ads {

class MobileAds;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class Kind { Interstitial, Rewarded, RewardedInterstitial };

    // Made by MobileAds when a load succeeds.
    FullScreenAd(MobileAds& owner, int id, Kind kind, std::string unitId);

    Kind GetKind() const { return kind; }
    int Id() const { return id; }
    const std::string& UnitId() const { return unitId; }
    // Loaded, not yet shown and not destroyed.
    bool CanShowAd() const { return !destroyed && !shown; }
    bool IsDestroyed() const { return destroyed; }
    // On screen: opened and neither closed nor destroyed (game thread).
    bool IsOpen() const { return open && !destroyed; }
    // The reward the player has earned by watching, paid when the advert closes; none when the script gives
    // none or gives it only after the close.
    const std::optional<Reward>& RewardOnClose() const { return rewardOnClose; }

    // Interstitials.
    void Show();
    // Rewarded kinds: `onReward` gets the reward when the player has earned it.
    void Show(std::function<void(const Reward&)> onReward);
    // Idempotent; a second destroy is reported, as is every use after the first.
    void Destroy();

    // Events; set them before the show.
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;

    static const char* KindName(Kind kind);

private:
    friend class MobileAds;
    MobileAds& owner;
    int id;
    Kind kind;
    std::string unitId;
    bool shown = false;
    bool open = false;
    std::optional<Reward> rewardOnClose;
    // The pending close, for a close by hand.
    uint64_t closeId = 0;
    std::atomic<bool> destroyed{false};
};

}  // namespace Sdk::Ads
