/*
 * Tracks one rewarded advert through activeRewardAd, set just before slot 0 is shown, and
 * didWatchFullAd, set when the reward arrives. ShowRewardAd either starts the advert or shows the
 * menu's not-ready panel and requests a load. The reward handler pays by id and then clears the
 * id; closing starts a coroutine that allows for a reward arriving after the close. An empty id
 * means nothing is pending, which keeps the remaining handlers silent.
 */
#include "game/ads/RewardAdsManager.h"

#include "engine/core/Clock.h"
#include "engine/core/DispatchQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "game/ads/AdMob_Manager.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/services/ClickLockManager.h"
#include "game/ui/MenuInterface.h"

namespace {
constexpr const char* CoinsId = "reward_coins";
constexpr const char* DoubleCoinsId = "double_coins";

void ShowMessage(const std::string& text) {
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) menu->ShowPurchaseUI(text);
}
}  // namespace

void RewardAdsManager::Start() {
    // Subscriptions end with this component.
    AdMob_Manager::OnRewardAdRewarded().Subscribe(this, &RewardAdsManager::OnRewardAdRewarded);
    AdMob_Manager::OnRewardAdClosed().Subscribe(this, &RewardAdsManager::OnRewardAdClosed);
    AdMob_Manager::OnRewardAdFailedToLoad().Subscribe(this, &RewardAdsManager::OnRewardAdFailed);
}

void RewardAdsManager::ShowRewardAd(const std::string& rewardId) {
    AdMob_Manager* ads = AdMob_Manager::instance();
    // The readiness list may be empty, so its size is tested before slot 0 is read.
    if (ads != nullptr && !ads->rewardIsReady.empty() && ads->rewardIsReady[0]) {
        // Both fields are set before the show call, so a notification raised during it already
        // finds the right id.
        activeRewardAd = rewardId;
        didWatchFullAd = false;
        ads->ShowRewardAd(0);
        return;
    }
    if (auto* menu = Game::UI::MenuInterface::FindInstance())
        if (Engine::GameObject* panel = menu->rewardAdNotReady.Get()) panel->SetActive(true);
    if (ads != nullptr) ads->LoadRewardAd(false);
}

void RewardAdsManager::OnRewardAdRewarded(const Sdk::Ads::Reward&) {
    didWatchFullAd = true;
    // The network's amount is not read: the coin reward is fixed.
    if (activeRewardAd == CoinsId) {
        if (auto save = Foundation::SaveData::instance()) save->AddMoney(CoinReward);
        // The coins are added at once; only the message goes through the dispatch queue.
        Engine::Runtime::Get().dispatch().Enqueue([] {
            ShowMessage("You've successfully watched an advert. Here is your reward: 10,000 Coins!");
        });
    } else if (activeRewardAd == DoubleCoinsId) {
        if (auto* globals = Game::Core::GlobalVariables::FindInstance()) globals->HideSmartBanner();
        // Calling an empty std::function throws, so the grant is skipped when no mission has set
        // it.
        if (OnMissionCoinDoubleRewardGranted) OnMissionCoinDoubleRewardGranted();
    }
    // Clearing the id makes a repeated reward notification pay nothing and tells DelayedAdClose
    // that the matter is settled.
    activeRewardAd.clear();
}

void RewardAdsManager::OnRewardAdClosed() { StartCoroutine(DelayedAdClose()); }

Engine::Routine RewardAdsManager::DelayedAdClose() {
    // One frame of waiting lets a reward that arrives along with the close clear the id first, so
    // no overlay appears.
    co_await Engine::NextFrame();
    if (!activeRewardAd.empty()) {
        ClickLockManager* overlay = ClickLockManager::Instance();
        if (overlay != nullptr)
            overlay->ShowClickLock("Checking Reward Completion Status..\n[sup][FFFF00]Hold on![-][/sup]", true, false,
                                   false, false, false);
        float waited = 0;
        // Unscaled time keeps this wait running while the game's time scale is zero. It ends with
        // the reward or after two seconds.
        while (!didWatchFullAd && waited < LateRewardSeconds) {
            co_await Engine::NextFrame();
            waited += Engine::Time::unscaledDeltaTime();
        }
        // The overlay is looked up again because the object found before the wait may be gone by
        // now.
        if (ClickLockManager* still = ClickLockManager::Instance()) still->HideClickLock();
        co_await Engine::NextFrame();
    }
    // Reached without a reward only after the full wait. An unwatched "double_coins" advert ends
    // without a message.
    if (!didWatchFullAd && activeRewardAd == CoinsId)
        ShowMessage(
            "Reward Advert Cancelled!\nSorry but you must watch the full advert to receive a reward! No cash has been "
            "rewarded..");
    activeRewardAd.clear();
}

// A load that fails while no advert is pending finds an empty id and shows nothing.
void RewardAdsManager::OnRewardAdFailed(const Sdk::Ads::LoadAdError&) {
    if (activeRewardAd == CoinsId)
        ShowMessage(
            "Failed to show advert!\nSorry but something went wrong and we failed to display the advert, please try "
            "again later!");
    activeRewardAd.clear();
}

AERO_TYPE(RewardAdsManager, "RewardAdsManager", Engine::Component) {
    t.Field("activeRewardAd", &RewardAdsManager::activeRewardAd);
    t.Field("didWatchFullAd", &RewardAdsManager::didWatchFullAd);
    t.Operation("ShowRewardAd", &RewardAdsManager::ShowRewardAd);
}
