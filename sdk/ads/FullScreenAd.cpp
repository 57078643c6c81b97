/*
 * Plays one scripted showing of a full-screen advert as a chain of scheduled steps. Show takes the
 * unit's next ShowScript and schedules the opening; the opening schedules the close, and the close
 * schedules the reward if the script pays afterwards. State changes and the next step sit in one
 * function, the game's events in another. The closures share ownership of the advert, so it lives
 * until the chain ends. Destroy cancels nothing: it sets a flag that the opened and closed events
 * check.
 */
#include "sdk/ads/FullScreenAd.h"

#include "engine/core/Log.h"
#include "sdk/ads/MobileAds.h"

namespace Sdk::Ads {

FullScreenAd::FullScreenAd(MobileAds& owner, int id, Kind kind, std::string unitId)
    : owner(owner), id(id), kind(kind), unitId(std::move(unitId)) {}

const char* FullScreenAd::KindName(Kind kind) {
    switch (kind) {
        case Kind::Interstitial: return "InterstitialAd";
        case Kind::Rewarded: return "RewardedAd";
        case Kind::RewardedInterstitial: return "RewardedInterstitialAd";
    }
    return "InterstitialAd";
}

// Without a callback a scripted reward is still recorded, just handed to nobody.
void FullScreenAd::Show() { Show(nullptr); }

void FullScreenAd::Show(std::function<void(const Reward&)> onReward) {
    std::string name = KindName(kind);
    if (destroyed) {
        owner.ReportUseAfterDestroy(name + " " + std::to_string(id), "Show");
        return;
    }
    owner.Record(name + ".Show", {{"ad", id}, {"unit", unitId}});
    auto self = shared_from_this();
    MobileAds* ads = &owner;
    // Read once, so every step of this showing uses the same delivery even if EventDelivery would
    // answer differently later.
    Delivery delivery = owner.EventDelivery();
    // A repeated show fails before NextShow is called, so it uses up no scripted entry.
    if (shown) {
        owner.scheduler.Schedule("ShowFailed", Timing::AtOnce(), delivery, [ads, self, name](const Stamp& stamp) {
            AdError error{1, "The ad has already been shown"};
            ads->Record(name + ".ShowFailed", {{"ad", self->id}, {"message", error.message}}, stamp);
            if (self->onAdFullScreenContentFailed) self->onAdFullScreenContentFailed(error);
        });
        return;
    }
    // Set at the call, not at the opening, so CanShowAd turns false at once.
    shown = true;
    ShowScript script = owner.script.NextShow(unitId);
    bool rewarded = kind != Kind::Interstitial;
    std::optional<Reward> reward = rewarded ? script.reward : std::nullopt;
    // Opened, then (after the closed delay) the reward unless it comes later, then closed.
    owner.scheduler.Schedule(
        "Opened", script.opened, delivery,
        [ads, self, name](const Stamp& stamp) {
            if (self->destroyed) return;
            ads->Record(name + ".Opened", {{"ad", self->id}}, stamp);
            if (self->onAdFullScreenContentOpened) self->onAdFullScreenContentOpened();
        },
        [ads, self, name, script, reward, delivery, onReward] {
            // Tests whether a delay is given, not its size: 0 seconds still means after the close.
            bool rewardFirst = reward && !script.rewardSecondsAfterClose;
            // An advert destroyed while waiting to open is not marked open, though its close is
            // still scheduled.
            self->open = !self->destroyed;
            if (rewardFirst) self->rewardOnClose = reward;
            self->closeId = ads->scheduler.Schedule(
                "Closed", script.closed, delivery,
                [ads, self, name, reward, rewardFirst, onReward](const Stamp& stamp) {
                    // Destroying the advert before it closes forfeits a reward due at the close as
                    // well as the Closed event.
                    if (self->destroyed) return;
                    if (rewardFirst) {
                        ads->Record(name + ".Reward",
                                        {{"ad", self->id}, {"type", reward->type}, {"amount", reward->amount}}, stamp);
                        if (onReward) onReward(*reward);
                    }
                    ads->Record(name + ".Closed", {{"ad", self->id}}, stamp);
                    if (self->onAdFullScreenContentClosed) self->onAdFullScreenContentClosed();
                },
                [ads, self, name, script, reward, delivery, onReward] {
                    self->open = false;
                    // Zero means no close is pending, and CloseOpenAdvert then refuses.
                    self->closeId = 0;
                    if (!reward || !script.rewardSecondsAfterClose) return;
                    // With a value of 2 the reward comes two seconds after the close. `destroyed`
                    // is not consulted here, so a game that destroys the advert in its closed
                    // handler is still paid.
                    ads->scheduler.Schedule(
                        "Reward", Timing::AfterSeconds(*script.rewardSecondsAfterClose), delivery,
                        [ads, self, name, reward, onReward](const Stamp& stamp) {
                            ads->Record(name + ".Reward",
                                            {{"ad", self->id}, {"type", reward->type}, {"amount", reward->amount}},
                                            stamp);
                            if (onReward) onReward(*reward);
                        });
                });
        });
}

void FullScreenAd::Destroy() {
    std::string name = KindName(kind);
    if (destroyed.exchange(true)) {
        owner.Record(name + ".Destroy", {{"ad", id}, {"again", true}});
        Engine::Log::Warning(name + " " + std::to_string(id) + " destroyed twice");
        return;
    }
    owner.Record(name + ".Destroy", {{"ad", id}});
}

}  // namespace Sdk::Ads
