#pragma once
// The ads manager: interstitial, banner, rewarded and rewarded-interstitial slots, each over an ordered list of
// ad units (its floors) tried in turn with growing real-time retries; start-up after consent, the consent state
// handed to the adapters before each request, banner visibility with overlay depth, and static notifications.
//
// Everything but the subscriptions runs on the game thread: SDK calls, requests and notifications pass
// through the engine's dispatch queue and so run at its next drain, after the state change that caused them.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/ThreadSafeEvent.h"
#include "sdk/ads/AdSize.h"
#include "sdk/ads/AdTypes.h"

namespace Engine {
class DispatchQueue;
class GameObject;
}  // namespace Engine
namespace Sdk::Ads {
class BannerView;
class FullScreenAd;
class InitializationStatus;
}  // namespace Sdk::Ads

class AdsConfiguration;

class AdMob_Manager : public Engine::Component {
public:
    using AdPosition = Sdk::Ads::AdPosition;
    using AdSize = Sdk::Ads::AdSize;
    using LoadAdError = Sdk::Ads::LoadAdError;
    using AdError = Sdk::Ads::AdError;
    using Reward = Sdk::Ads::Reward;
    using StatusPtr = std::shared_ptr<Sdk::Ads::InitializationStatus>;
    template <typename... Args>
    using Notification = Engine::ThreadSafeEvent<Args...>;

    // Real seconds the interstitial wait screen waits for the advert before it gives up.
    static constexpr float InterstitialWaitGiveUpSeconds = 3.0f;
    static constexpr float RewardedReloadSeconds = 5.0f;
    static constexpr int AdapterWaitFrames = 5;
    static constexpr int BannerReloadFrames = 10;

    enum class BannerSizeType { NONE = 0, SMARTBANNER = 1, BANNER = 2, LEADERBOARD = 3, MEDIUMRECTANGLE = 4 };

    struct AdFloorIDs {
        // Ad unit ids in the order they are tried.
        std::vector<std::string> floorId;
    };
    struct PlatformAdData {
        std::string appId = "ca-app-pub-0000000000000000~0000000000";
        std::vector<AdFloorIDs> interstitialFloorData;
        std::vector<AdFloorIDs> bannerFloorData;
        std::vector<AdFloorIDs> rewardFloorData;
        std::vector<AdFloorIDs> rewardedInterstitialFloorData;
        bool tagForChildDirectedTreatment = false;
    };
    struct PlatformData {
        PlatformAdData AndroidAdData;
        PlatformAdData ThirdPartyAndroidAdData;
        PlatformAdData IosAdData;
        // The running platform's data; none on a platform without ads.
        const PlatformAdData* GetActive() const;
    };
    // A banner position in dp from the top left.
    struct IntVector2 {
        int x = 0;
        int y = 0;
        IntVector2() = default;
        IntVector2(int x, int y) : x(x), y(y) {}
    };

    // The first manager created; null when none is loaded.
    static AdMob_Manager* instance();

    // Static notifications: subscribe from any thread, raised on the game thread at the drain after the change.
    static Notification<>& OnInterstitialAdReady();
    static Notification<>& OnInterstitialAdShown();
    static Notification<>& OnInterstitialAdClosed();
    static Notification<const LoadAdError&>& OnInterstitialAdFailedToLoad();
    static Notification<>& OnBannerAdReady();
    static Notification<>& OnBannerAdShown();
    static Notification<>& OnBannerAdClosed();
    static Notification<const LoadAdError&>& OnBannerAdFailedToLoad();
    static Notification<>& OnRewardAdReady();
    static Notification<>& OnRewardAdShown();
    static Notification<const Reward&>& OnRewardAdRewarded();
    static Notification<>& OnRewardAdClosed();
    static Notification<>& OnRewardAdFailedToShow();
    static Notification<const LoadAdError&>& OnRewardAdFailedToLoad();
    static Notification<>& OnRewardedInterstitialAdReady();
    static Notification<>& OnRewardedInterstitialAdShown();
    static Notification<const Reward&>& OnRewardedInterstitialAdRewarded();
    static Notification<>& OnRewardedInterstitialAdClosed();
    static Notification<const AdError&>& OnRewardedInterstitialAdFailedToShow();
    static Notification<const LoadAdError&>& OnRewardedInterstitialAdFailedToLoad();
    // Called by the SDK's start-up, on its thread.
    static Notification<StatusPtr>& OnInitializationComplete();
    // Raised at once when the manager becomes ready.
    static Notification<>& OnAdMobReady();

    AdMob_Manager();
    ~AdMob_Manager() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Configuration and platform data.
    PlatformAdData GetPlatformAdData();
    bool IsTaggedForChildDirectedTreatment();
    float PxToDp(float pixels) const;
    float PxToPt(float pixels);
    float GetPixelToPointFactor();
    static bool IsStandardBannerSize(const AdSize& size);

    // Start-up and consent.
    void InitializeAdMob();
    void OnInitializationFinished(StatusPtr status);
    void AdMobInitializedMainThread(StatusPtr status);
    Engine::Routine DelayedInitialisationCompletion(StatusPtr status);
    std::string GetTestDeviceId();
    Sdk::Ads::AdRequest GenerateAdRequest();
    bool IsPersonalisationGranted();

    // Interstitials.
    void LoadInterstitialAd(bool displayImmediately, bool useWaitScreen, int interstitialRefId);
    void LoadInterstitialAd(bool displayImmediately, bool useWaitScreen);
    void LoadInterstitialAd(bool displayImmediately, bool useWaitScreen, int interstitialRefId, bool forcedInternalCall);
    void PreloadInterstitialAd();
    void ShowInterstitialAd(bool useWaitScreen, int interstitialRefId);
    Engine::Routine ShowInterstitialAdAfterDelay(int interstitialRefId);
    void ConsentAndShowInterstitialInternal(int interstitialRefId);
    void HideInterstitialLoadingScreen();
    void CancelInterstitialAd(int interstitialRefId);
    void CancelInterstitialAd();
    void DestroyInterstitialAd(int interstitialRefId);
    void DestroyInterstitialAd();

    // Rewarded adverts.
    void LoadRewardAd(bool displayImmediately, int rewardRefId);
    void LoadRewardAd(bool displayImmediately);
    void LoadRewardAd(bool displayImmediately, int rewardRefId, bool forcedInternalCall);
    void PreloadRewardAd();
    void ShowRewardAd(int rewardRefId);
    void DestroyRewardAd(int rewardRefId);
    void DestroyRewardAd();

    // Rewarded interstitials.
    void LoadRewardedInterstitialAd(bool displayImmediately, int rewardIntRefId);
    void LoadRewardedInterstitialAd(bool displayImmediately, int rewardIntRefId, bool forcedInternalCall);
    void PreloadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd(int rewardIntRefId);
    void DestroyRewardedInterstitialAd(int rewardIntRefId);
    void DestroyRewardedInterstitialAd();

    // Request steps and SDK answers of the full-screen kinds.
    void SendInterstitialLoadRequest(int interstitialRefId);
    void SendRewardAdLoadRequest(int rewardRefId);
    void SendRewardedInterstitialLoadRequest(int rewardIntRefId);
    void InterstitialAdLoaded(int interstitialRefId);
    void RewardAdLoaded(int rewardRefId);
    void RewardedInterstitialAdLoaded(int rewardIntRefId);
    void InterstitialAdFailedToLoad(const std::optional<LoadAdError>& error, int interstitialRefId);
    void RewardAdFailedToLoad(const std::optional<LoadAdError>& error, int rewardRefId);
    void RewardedInterstitialAdFailedToLoad(const std::optional<LoadAdError>& error, int rewardIntRefId);
    void InterstitialAdClosed(int interstitialRefId);
    void RewardAdClosed(int rewardRefId);
    void RewardedInterstitialAdClosed(int rewardIntRefId);
    void InterstitialAdVisible(int interstitialRefId);
    void RewardAdVisible(int rewardRefId);
    void RewardedInterstitialAdVisible(int rewardIntRefId);
    void RewardAdRewarded(const Reward& reward, int rewardRefId);
    void RewardedInterstitialAdRewarded(const Reward& reward, int rewardIntRefId);
    void RewardAdFailedToShow(int rewardRefId);
    void RewardedInterstitialAdFailedToShow(const AdError& error, int rewardIntRefId);

    // Retries.
    void AttemptInterstitialAdRetry(int interstitialRefId);
    void AttemptBannerAdRetry(int bannerRefId);
    void AttemptRewardAdRetry(int rewardRefId);
    void AttemptRewardedInterstitialAdRetry(int rewardIntRefId);
    Engine::Routine RetryInterstitialAdLoad(int interstitialRefId);
    Engine::Routine RetryBannerAdLoad(int bannerRefId);
    Engine::Routine RetryRewardAdLoad(int rewardRefId);
    Engine::Routine RetryRewardedInterstitialAdLoad(int rewardIntRefId);
    Engine::Routine DelayedRewardAdReload(int rewardRefId);
    Engine::Routine DelayedRewardedInterstitialAdReload(int rewardIntRefId);

    // Banners.
    void LoadBannerAd(const AdSize& adSize, AdPosition adPosition, bool displayImmediately, int bannerRefId);
    void LoadBannerAd(const AdSize& adSize, int xPos, int yPos, bool displayImmediately, int bannerRefId);
    void LoadBannerAd(int width, int height, AdPosition adLayout, bool displayImmediately);
    void LoadBannerAd(int width, int height, int xPos, int yPos, bool displayImmediately, int bannerRefId);
    void LoadBannerAd(bool displayImmediately, bool forcedInternalCall, int bannerRefId);
    void PreloadBannerAd();
    void SendBannerAdLoadRequest(const AdSize& adSize, AdPosition adPosition, int xPos, int yPos, int bannerRefId);
    void SendBannerAdLoadRequest(const AdSize& adSize, int xPos, int yPos, int bannerRefId);
    void SendBannerAdLoadRequest(const AdSize& adSize, AdPosition adPosition, int bannerRefId);
    Engine::Routine ReloadBannerAd(AdSize adSize, AdPosition adPosition, bool displayImmediately, int bannerRefId);
    Engine::Routine ReloadBannerAd(AdSize adSize, int xPos, int yPos, bool displayImmediately, int bannerRefId);
    void SetActiveBannerRefId(int bannerRefId);
    void ShowBannerAd(int bannerRefId, bool forceShow);
    void HideBannerAd(int bannerRefId, bool isOverlay);
    void HideBannerAd(bool isOverlay);
    void DestroyBannerAd(int bannerRefId, bool forceDestroy);
    void DestroyBannerAd(bool forceDestroy);
    void InternalShowBanner(int bannerRefId);
    void InternalHideBanner(int bannerRefId);
    void InternalDestroyBanner(int bannerRefId);
    void InternalSetBannerPosition(int bannerRefId, int xPos, int yPos);
    void BannerAdLoaded(int bannerRefId);
    void BannerAdFailedToLoad(const LoadAdError& error, int bannerRefId);
    void BannerAdVisible(int bannerRefId);
    void BannerAdHidden(int bannerRefId);

    // Ad inspector.
    void OpenAdInspector();
    void DoOpenAdInspectorMainThread();

    // Configuration.
    bool enableAdMob = true;
    bool debugLogging = false;
    bool enableTestMode = false;
    // A device whose name contains this runs in test mode.
    std::string testerMarker = "d4azavedozu";
    PlatformData platformAdData;
    // When set, its platform data replaces `platformAdData` at creation.
    Engine::Ref<AdsConfiguration> adsConfiguration;
    BannerSizeType mainPreloadBannerType = BannerSizeType::SMARTBANNER;
    bool mainDisplayPreloadBannerImmediately = false;
    AdPosition mainPreloadBannerPosition = AdPosition::Top;
    bool useInterstitialWaitScreen = true;
    Engine::Ref<Engine::GameObject> interstitialWaitScreen;
    float interstitialWaitTime = 1;
    float timeBetweenAdLoadRetry = 10;
    int maxAutomaticAdLoadRetries = 5;
    bool useLegacySmartBanners = false;

    // Start-up state.
    bool hasAdMobInitializeBeenCalled = false;
    bool isAdMobInitialized = false;
    bool hasLoadedAnyInt = false;
    bool hasLoadedAnyBanner = false;
    bool hasLoadedAnyReward = false;
    bool hasLoadedAnyRewardedInt = false;
    bool isIntLoadingScreenActive = false;
    float scrDPI = 160;

    // Slots, made at the first frame.
    int totalIntSlots = 0;
    int totalBannerSlots = 0;
    int totalRewardSlots = 0;
    int totalRewardedIntSlots = 0;
    std::vector<int> totalIntFloors, totalBannerFloors, totalRewardFloors, totalRewardedIntFloors;
    std::vector<bool> intIsReady, intIsLoading, intIsVisible, intWantedVisible;
    std::vector<bool> bannerIsReady, bannerIsLoading, bannerIsVisible, bannerWantedVisible;
    std::vector<bool> rewardIsReady, rewardIsLoading, rewardIsVisible, rewardWantedVisible;
    std::vector<bool> rewardedIntIsReady, rewardedIntIsLoading, rewardedIntIsVisible, rewardedIntWantedVisible;
    std::vector<int> intFloorGroupAttemptedRetries, bannerFloorGroupAttemptedRetries,
        rewardFloorGroupAttemptedRetries, rewardedIntFloorGroupAttemptedRetries;
    // One floor index per kind, shared by its slots.
    int intWantedFloorId = 0;
    int bannerWantedFloorId = 0;
    int rewardWantedFloorId = 0;
    int rewardedIntWantedFloorId = 0;
    std::vector<std::shared_ptr<Sdk::Ads::FullScreenAd>> adMobInterstitial, adMobRewardedAd, adMobRewardedInterstitialAd;
    std::vector<std::shared_ptr<Sdk::Ads::BannerView>> adMobBanner;

    // Banner preload and memory per banner slot.
    std::vector<BannerSizeType> preloadBannerType;
    std::vector<bool> displayPreloadBannerImmediately;
    std::vector<AdPosition> preloadBannerPosition;
    std::vector<AdSize> bannerInMemorySize;
    std::vector<AdPosition> bannerInMemoryPosition;
    std::vector<IntVector2> bannerInMemoryPositionXY;
    std::vector<bool> bannerInMemorySizeSet, bannerInMemoryPositionSet, bannerInMemoryUseXYPosition;
    int activeBannerRefId = 0;
    int bannerOverlayDepth = 0;
    bool bannerPrevState = false;

    // The first frame has made the slot arrays.
    bool slotsAllocated() const { return allocated; }

private:
    struct FullKind;
    FullKind& Interstitials();
    FullKind& Rewards();
    FullKind& RewardedInts();

    void DebugLog(const std::string& text) const;
    void DebugError(const std::string& text) const;
    // Slot operations before the first frame or outside the kind's slots log and do nothing.
    bool CheckSlot(const FullKind& kind, int slot, const char* operation) const;
    bool CheckBannerSlot(int slot, const char* operation) const;
    void Queue(std::function<void()> action);
    template <typename... Args>
    void Notify(Notification<Args...>& notification, Args... args);

    void BasicLoad(FullKind& kind, bool display, bool useWaitScreen, int slot);
    void ForcedLoad(FullKind& kind, bool display, bool useWaitScreen, int slot, bool forced);
    void SendFullScreenRequest(FullKind& kind, int slot);
    void FullScreenLoaded(FullKind& kind, int slot);
    void FullScreenFailedToLoad(FullKind& kind, const std::optional<LoadAdError>& error, int slot);
    void FullScreenClosed(FullKind& kind, int slot);
    void FullScreenVisible(FullKind& kind, int slot);
    void AttemptRetry(FullKind& kind, int slot);
    Engine::Routine RetryFullScreenLoad(FullKind& kind, int slot);
    Engine::Routine DelayedFullScreenReload(FullKind& kind, int slot);
    void ShowRewarded(FullKind& kind, int slot);
    void DestroyFullScreen(FullKind& kind, int slot, bool queued);
    bool RetryAllowed(int passes) const;
    // Steps the kind's shared floor index after a failed pass; wraps it and counts a pass at the slot's end.
    void AdvanceFloor(int& floorIndex, int floorCount, int& passes) const;
    std::string UnitIdAt(const std::vector<AdFloorIDs>& floors, int slot, int floorIndex, const char* kindName) const;
    void SendTimeToLoad(const std::string& dimension);
    void SendAdmobError(const std::string& type);

    template <typename Position>
    void LoadBannerAt(const AdSize& adSize, Position position, bool displayImmediately, int bannerRefId);
    void DestroyBannerNow(int bannerRefId);

    bool allocated = false;
    // Captured when the start-up is asked for, so the SDK's thread never reads the authored flag.
    std::atomic<bool> enabledAtInitialise{false};
    std::atomic<Engine::DispatchQueue*> gameQueue{nullptr};
    Engine::EventToken initializationListener = 0;
    Engine::EventToken waitScreenCloseListener = 0;
    bool platformDataCached = false;
    PlatformAdData cachedPlatformDataRef;
    float cachedPointScaleFactor = 1;
    bool pointScaleFactorSet = false;
    std::unique_ptr<FullKind> interstitials, rewards, rewardedInts;
};
