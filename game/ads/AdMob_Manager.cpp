/*
 * Loads, shows, retries and destroys interstitial, rewarded, rewarded-interstitial and banner
 * adverts, each kept in numbered slots. Start sizes the slot arrays from the platform's data,
 * InitializeAdMob starts the SDK, and preloading begins once its adapters have been waited for.
 * The three full-screen kinds share one set of methods driven by a FullKind; banners have their
 * own set, with a count of the overlays hiding them. A load sets flags, queues an SDK request and
 * ends in a loaded or failed handler, and a failure leads to a delayed retry with the next ad unit
 * id. Deferred work goes through the runtime's dispatch queue.
 */
#include "game/ads/AdMob_Manager.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/DispatchQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "engine/io/Md5.h"
#include "game/ads/AdsConfiguration.h"
#include "game/services/ClickLockManager.h"
#include "game/services/CrossPlatformManager.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/PersonalisationManager.h"
#include "game/services/ZumbrelCore.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/bridge/JavaVm.h"
#include "sdk/consent/ConsentPlatform.h"

using Sdk::Ads::BannerView;
using Sdk::Ads::FullScreenAd;
using Sdk::Ads::InitializationStatus;

namespace {

// Awake claims this reference for the first manager; a later manager that finds another one here
// destroys itself.
Engine::Ref<AdMob_Manager>& Stored() { return Engine::RuntimeStatic<Engine::Ref<AdMob_Manager>>(); }

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Shortest form: 10 → "10", 2.5 → "2.5".
std::string Shortest(float value) {
    // to_chars writes no terminator, so the string is built from the range that ends at
    // result.ptr. The shortest text of a float fits easily in 32 characters, which is why the
    // error code is not looked at.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ResponseText(const Sdk::Ads::ResponseInfo& info) {
    return "Response ID: " + info.responseId + ", Adapter: " + info.mediationAdapterClassName;
}

Sdk::Ads::MobileAds& AdsSdk() { return Sdk::Ads::MobileAds::Get(); }

// RetryAllowed asks this, so a failure without a network connection starts no retry.
bool Reachable() { return Engine::Runtime::Get().device().Reachability() != Engine::NetworkReachability::None; }

// Many events share the type Notification<>, so the tag is what tells their stored objects apart.
// Two accessors given the same tag and the same argument types would end up as one event.
template <typename Tag, typename... Args>
AdMob_Manager::Notification<Args...>& NotificationOf() {
    return Engine::RuntimeStatic<AdMob_Manager::Notification<Args...>, Tag>();
}

// Hands the SDK's start-up answer to the game thread; runs on the SDK's thread and touches no manager state.
void HandOverStatus(const Engine::Ref<AdMob_Manager>& target, Engine::DispatchQueue* queue, bool enabled,
                    AdMob_Manager::StatusPtr status) {
    // The flag and the queue come in as arguments so that nothing is read from the manager here.
    // The manager is looked up inside the queued action, which does nothing if it has gone by
    // then.
    if (!enabled || queue == nullptr) return;
    queue->Enqueue([target, status] {
        if (AdMob_Manager* manager = target.Get()) manager->AdMobInitializedMainThread(status);
    });
}

}  // namespace

// What the three full-screen kinds share: their slot arrays, texts and notifications.
struct AdMob_Manager::FullKind {
    // Used where the kinds differ, and captured by value in SDK callbacks, which find the FullKind
    // again through the manager instead of holding a pointer to it.
    enum class Id { Interstitial, Reward, RewardedInt };
    Id id;
    const char* name;
    std::vector<bool>* isReady;
    std::vector<bool>* isLoading;
    std::vector<bool>* isVisible;
    // Per slot, whether the advert should be shown as soon as it has loaded. Show calls set it,
    // cancelling an interstitial clears it, and FullScreenLoaded acts on it.
    std::vector<bool>* wanted;
    // Per slot, how many times the list of ad unit ids was run through since the last successful
    // load. It sets both the retry delay and the retry limit.
    std::vector<int>* passes;
    // Per slot, the number of ad unit ids, counted in Start.
    std::vector<int>* floors;
    // One index for the whole kind, not one per slot: a retry in slot 1 also moves on the id that
    // slot 0 asks for next, and a load in either slot takes it back to 0.
    int* floorIndex;
    int* totalSlots;
    std::vector<std::shared_ptr<FullScreenAd>>* ads;
    // A pointer to member, applied to whichever PlatformAdData GetPlatformAdData returns at the
    // time of the load.
    std::vector<AdFloorIDs> PlatformAdData::*floorData;
    // Makes the time to the first load go to analytics once per kind, not once per slot.
    bool* hasLoadedAny;
    const char* ttl;
    const char* loadedLine;
    const char* closedLine;
    const char* visibleLine;
    const char* invalidSlot;
    const char* errorPrefix;
    const char* retryEnding;
    // These point to the accessors and not to the notifications themselves, so building a manager
    // does not look up any of the stored events.
    Notification<>& (*ready)();
    Notification<>& (*shown)();
    Notification<>& (*closed)();
    Notification<const LoadAdError&>& (*failedToLoad)();

    // Groups the two rewarded kinds, which return quietly when they have no slots and wait a while
    // before reloading after a close.
    bool Rewarded() const { return id != Id::Interstitial; }
    // A slot that is loading, ready or visible already has its advert or will get one, so
    // BasicLoad requests no second one for it. The slot must have passed CheckSlot, as the vectors
    // are indexed unchecked.
    bool Busy(int slot) const { return (*isLoading)[slot] || (*isReady)[slot] || (*isVisible)[slot]; }
};

// FullKind is filled by position, so the order here must match the order of its fields.
// Neighbouring pointers have the same type, for example the ready, loading, visible and wanted
// arrays, and the compiler would accept them swapped. Only addresses are taken, so it does not
// matter that the arrays get their sizes later, in Start.
AdMob_Manager::AdMob_Manager()
    : interstitials(new FullKind{FullKind::Id::Interstitial,
                                 "interstitial",
                                 &intIsReady,
                                 &intIsLoading,
                                 &intIsVisible,
                                 &intWantedVisible,
                                 &intFloorGroupAttemptedRetries,
                                 &totalIntFloors,
                                 &intWantedFloorId,
                                 &totalIntSlots,
                                 &adMobInterstitial,
                                 &PlatformAdData::interstitialFloorData,
                                 &hasLoadedAnyInt,
                                 "first_int_load",
                                 "Interstitial ad loaded",
                                 "Interstitial ad closed",
                                 "Interstitial ad visible",
                                 " is an invalid interstitial ref id, increase the size of the interstitialId array to "
                                 "increase how many interstitials can be loaded at once.",
                                 "interstitial_load_failed_",
                                 " seconds to retry interstitial ad loading..",
                                 &OnInterstitialAdReady,
                                 &OnInterstitialAdShown,
                                 &OnInterstitialAdClosed,
                                 &OnInterstitialAdFailedToLoad}),
      rewards(new FullKind{FullKind::Id::Reward,
                           "reward",
                           &rewardIsReady,
                           &rewardIsLoading,
                           &rewardIsVisible,
                           &rewardWantedVisible,
                           &rewardFloorGroupAttemptedRetries,
                           &totalRewardFloors,
                           &rewardWantedFloorId,
                           &totalRewardSlots,
                           &adMobRewardedAd,
                           &PlatformAdData::rewardFloorData,
                           &hasLoadedAnyReward,
                           "first_rw_load",
                           "Reward ad loaded",
                           "Reward ad closed",
                           "Reward ad visible",
                           " is an invalid reward ad ref id, increase the size of the rewardId array to increase how "
                           "many reward ads can be loaded at once.",
                           "reward_load_failed_",
                           " seconds to retry reward ad loading..",
                           &OnRewardAdReady,
                           &OnRewardAdShown,
                           &OnRewardAdClosed,
                           &OnRewardAdFailedToLoad}),
      rewardedInts(new FullKind{FullKind::Id::RewardedInt,
                                "rewarded interstitial",
                                &rewardedIntIsReady,
                                &rewardedIntIsLoading,
                                &rewardedIntIsVisible,
                                &rewardedIntWantedVisible,
                                &rewardedIntFloorGroupAttemptedRetries,
                                &totalRewardedIntFloors,
                                &rewardedIntWantedFloorId,
                                &totalRewardedIntSlots,
                                &adMobRewardedInterstitialAd,
                                &PlatformAdData::rewardedInterstitialFloorData,
                                &hasLoadedAnyRewardedInt,
                                "first_rwint_load",
                                "Rewarded Interstitial ad loaded",
                                "Rewarded Interstitial ad closed",
                                "Rewarded Interstitial ad visible",
                                " is an invalid rewarded interstitial ad ref id, increase the size of the rewardedIntId "
                                "array to increase how many rewarded interstitial ads can be loaded at once.",
                                "reward_load_failed_",
                                " seconds to retry rewarded interstitial ad loading..",
                                &OnRewardedInterstitialAdReady,
                                &OnRewardedInterstitialAdShown,
                                &OnRewardedInterstitialAdClosed,
                                &OnRewardedInterstitialAdFailedToLoad}) {}

// Defaulted here and not in the class because FullKind is a complete type at this point, which
// deleting an owned one requires.
AdMob_Manager::~AdMob_Manager() = default;

AdMob_Manager::FullKind& AdMob_Manager::Interstitials() { return *interstitials; }
AdMob_Manager::FullKind& AdMob_Manager::Rewards() { return *rewards; }
AdMob_Manager::FullKind& AdMob_Manager::RewardedInts() { return *rewardedInts; }

// Gives null until a manager has run Awake, so callers have to test the result.
AdMob_Manager* AdMob_Manager::instance() { return Stored().Get(); }

// clang-format off
namespace {
// Empty types that serve purely as keys for NotificationOf, one for each event below.
struct IntReadyTag {}; struct IntShownTag {}; struct IntClosedTag {}; struct IntFailedTag {};
struct BanReadyTag {}; struct BanShownTag {}; struct BanClosedTag {}; struct BanFailedTag {};
struct RwReadyTag {}; struct RwShownTag {}; struct RwRewardedTag {}; struct RwClosedTag {}; struct RwShowFailedTag {};
struct RwFailedTag {};
struct RiReadyTag {}; struct RiShownTag {}; struct RiRewardedTag {}; struct RiClosedTag {}; struct RiShowFailedTag {};
struct RiFailedTag {};
struct InitCompleteTag {}; struct AdMobReadyTag {};
}  // namespace
using LoadErr = const AdMob_Manager::LoadAdError&;
using RewardArg = const AdMob_Manager::Reward&;
// The accessors are static, so game code can subscribe before a manager exists. The advert events
// are raised through Notify, which means listeners run from the dispatch queue and not inside the
// SDK's callback.
AdMob_Manager::Notification<>& AdMob_Manager::OnInterstitialAdReady() { return NotificationOf<IntReadyTag>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnInterstitialAdShown() { return NotificationOf<IntShownTag>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnInterstitialAdClosed() { return NotificationOf<IntClosedTag>(); }
AdMob_Manager::Notification<LoadErr>& AdMob_Manager::OnInterstitialAdFailedToLoad() { return NotificationOf<IntFailedTag, LoadErr>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnBannerAdReady() { return NotificationOf<BanReadyTag>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnBannerAdShown() { return NotificationOf<BanShownTag>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnBannerAdClosed() { return NotificationOf<BanClosedTag>(); }
AdMob_Manager::Notification<LoadErr>& AdMob_Manager::OnBannerAdFailedToLoad() { return NotificationOf<BanFailedTag, LoadErr>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnRewardAdReady() { return NotificationOf<RwReadyTag>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnRewardAdShown() { return NotificationOf<RwShownTag>(); }
AdMob_Manager::Notification<RewardArg>& AdMob_Manager::OnRewardAdRewarded() { return NotificationOf<RwRewardedTag, RewardArg>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnRewardAdClosed() { return NotificationOf<RwClosedTag>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnRewardAdFailedToShow() { return NotificationOf<RwShowFailedTag>(); }
AdMob_Manager::Notification<LoadErr>& AdMob_Manager::OnRewardAdFailedToLoad() { return NotificationOf<RwFailedTag, LoadErr>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnRewardedInterstitialAdReady() { return NotificationOf<RiReadyTag>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnRewardedInterstitialAdShown() { return NotificationOf<RiShownTag>(); }
AdMob_Manager::Notification<RewardArg>& AdMob_Manager::OnRewardedInterstitialAdRewarded() { return NotificationOf<RiRewardedTag, RewardArg>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnRewardedInterstitialAdClosed() { return NotificationOf<RiClosedTag>(); }
AdMob_Manager::Notification<const AdMob_Manager::AdError&>& AdMob_Manager::OnRewardedInterstitialAdFailedToShow() { return NotificationOf<RiShowFailedTag, const AdError&>(); }
AdMob_Manager::Notification<LoadErr>& AdMob_Manager::OnRewardedInterstitialAdFailedToLoad() { return NotificationOf<RiFailedTag, LoadErr>(); }
// Raised directly from the SDK's start-up callback, unlike the advert events, so a listener runs
// on whatever thread that callback uses. The manager's own listener therefore does no more than
// queue the status.
AdMob_Manager::Notification<AdMob_Manager::StatusPtr>& AdMob_Manager::OnInitializationComplete() { return NotificationOf<InitCompleteTag, StatusPtr>(); }
AdMob_Manager::Notification<>& AdMob_Manager::OnAdMobReady() { return NotificationOf<AdMobReadyTag>(); }
// clang-format on

// ---------------------------------------------------------------------------------------------------------------
// Creation, first frame, configuration

void AdMob_Manager::Awake() {
    // The first manager wins. A second one leaves before it reads any configuration or replaces
    // the stored reference.
    if (Stored() && Stored().Get() != this) {
        Engine::Object::Destroy(this);
        return;
    }
    Stored() = this;
    // A configuration asset, when one is set, replaces the data stored on the component; without
    // one the component's own data stands.
    if (const AdsConfiguration* configuration = adsConfiguration.Get()) platformAdData = configuration->platformAdData;
    Engine::Runtime& rt = Engine::Runtime::Get();
    // OpenAdInspector saves this setting as 1 when it is used outside test mode, so test mode
    // takes effect from the next start.
    bool stored = rt.settings().GetInt("admob_test_mode", 0) == 1;
    // The emptiness test is needed because find with an empty marker succeeds on every device
    // name, which would put each device into test mode.
    bool tester = !testerMarker.empty() && rt.device().DeviceName().find(testerMarker) != std::string::npos;
    // Switches the two flags on but not off, so values already set on the component are kept when
    // neither condition holds.
    if (stored || tester) debugLogging = enableTestMode = true;
}

void AdMob_Manager::Start() {
    PlatformAdData data = GetPlatformAdData();
    // Turns a kind's slot list into the number of ad unit ids per slot. Two slots with 3 and 1 ids
    // give a slot count of 2 and floor counts of {3, 1}.
    auto floorsOf = [](const std::vector<AdFloorIDs>& slots) {
        std::vector<int> out;
        for (const auto& slot : slots) out.push_back(static_cast<int>(slot.floorId.size()));
        return out;
    };
    totalIntSlots = static_cast<int>(data.interstitialFloorData.size());
    totalBannerSlots = static_cast<int>(data.bannerFloorData.size());
    totalRewardSlots = static_cast<int>(data.rewardFloorData.size());
    totalRewardedIntSlots = static_cast<int>(data.rewardedInterstitialFloorData.size());
    totalIntFloors = floorsOf(data.interstitialFloorData);
    totalBannerFloors = floorsOf(data.bannerFloorData);
    totalRewardFloors = floorsOf(data.rewardFloorData);
    totalRewardedIntFloors = floorsOf(data.rewardedInterstitialFloorData);

    // The main preload settings apply to slot 0 alone. Other slots start as NONE, which
    // PreloadBannerAd skips, and with no banner slots there is nothing to set.
    auto banners = static_cast<size_t>(totalBannerSlots);
    preloadBannerType.assign(banners, BannerSizeType::NONE);
    displayPreloadBannerImmediately.assign(banners, false);
    preloadBannerPosition.assign(banners, AdPosition::Top);
    if (banners > 0) {
        preloadBannerType[0] = mainPreloadBannerType;
        displayPreloadBannerImmediately[0] = mainDisplayPreloadBannerImmediately;
        preloadBannerPosition[0] = mainPreloadBannerPosition;
    }
    // Every array of a kind gets the same length, so one CheckSlot against totalSlots covers all
    // of them.
    for (FullKind* kind : {interstitials.get(), rewards.get(), rewardedInts.get()}) {
        auto n = static_cast<size_t>(*kind->totalSlots);
        kind->ads->assign(n, nullptr);
        for (auto* flags : {kind->isReady, kind->isLoading, kind->isVisible, kind->wanted}) flags->assign(n, false);
        kind->passes->assign(n, 0);
    }
    adMobBanner.assign(banners, nullptr);
    for (auto* flags : {&bannerIsReady, &bannerIsLoading, &bannerIsVisible, &bannerWantedVisible}) flags->assign(banners, false);
    bannerFloorGroupAttemptedRetries.assign(banners, 0);
    // These sizes and positions are mere fillers until SendBannerAdLoadRequest stores a real
    // request and raises the matching Set flags.
    bannerInMemorySize.assign(banners, AdSize::Banner());
    bannerInMemoryPosition.assign(banners, AdPosition::Top);
    bannerInMemoryPositionXY.assign(banners, IntVector2());
    for (auto* flags : {&bannerInMemorySizeSet, &bannerInMemoryPositionSet, &bannerInMemoryUseXYPosition})
        flags->assign(banners, false);

    // Guards the division in PxToDp. With the fallback of 160, PxToDp returns pixel values
    // unchanged.
    scrDPI = static_cast<float>(ZumbrelCore::GetDensity());
    if (scrDPI <= 0) {
        Engine::Log::Error("DPI checks failed! Falling back to default!");
        scrDPI = 160;
    }
    // Set last, because CheckSlot and CheckBannerSlot use it to refuse calls until every array has
    // its length.
    allocated = true;
}

void AdMob_Manager::OnDestroy() {
    // The notifications are stored outside the manager and can outlast it, so its subscriptions
    // are taken back here. A listener id of 0 means not subscribed.
    if (initializationListener != 0) OnInitializationComplete().Unsubscribe(initializationListener);
    if (waitScreenCloseListener != 0) OnInterstitialAdClosed().Unsubscribe(waitScreenCloseListener);
    // Whatever the slots still hold is destroyed explicitly, since dropping the shared pointers
    // alone does not call Destroy.
    for (auto* list : {&adMobInterstitial, &adMobRewardedAd, &adMobRewardedInterstitialAd})
        for (auto& ad : *list)
            if (ad) ad->Destroy();
    for (auto& view : adMobBanner)
        if (view) view->Destroy();
}

void AdMob_Manager::DebugLog(const std::string& text) const {
    if (debugLogging) Engine::Log::Info("AdMob Debug - " + text);
}

// With debugLogging off a load failure leaves no log line here, but listeners and analytics are
// still told of it.
void AdMob_Manager::DebugError(const std::string& text) const {
    if (debugLogging) Engine::Log::Error("AdMob Debug - " + text);
}

// Guards the unchecked indexing in the methods that follow it. Calls before Start are refused
// first, because the slot count has not been taken yet at that point; a slot out of range is then
// reported as an error with the kind's own text.
bool AdMob_Manager::CheckSlot(const FullKind& kind, int slot, const char* operation) const {
    if (!allocated) {
        Engine::Log::Info(std::string("Ads manager: ") + operation + " before the first frame is ignored");
        return false;
    }
    if (slot < 0 || slot >= *kind.totalSlots) {
        Engine::Log::Error(std::to_string(slot) + kind.invalidSlot);
        return false;
    }
    return true;
}

// The same two tests as CheckSlot, in the same order, for banners, which have no FullKind.
bool AdMob_Manager::CheckBannerSlot(int slot, const char* operation) const {
    if (!allocated) {
        Engine::Log::Info(std::string("Ads manager: ") + operation + " before the first frame is ignored");
        return false;
    }
    if (slot < 0 || slot >= totalBannerSlots) {
        Engine::Log::Error(std::to_string(slot) +
                           " is an invalid banner ad ref id, increase the size of the bannerId array to increase how "
                           "many banner ads can be loaded at once.");
        return false;
    }
    return true;
}

// The action is dropped when the manager has gone before its turn comes. That is what lets callers
// capture a plain this, or a pointer to a FullKind the manager owns, in the lambdas they pass.
void AdMob_Manager::Queue(std::function<void()> action) {
    Engine::Ref<AdMob_Manager> self(this);
    Engine::Runtime::Get().dispatch().Enqueue([self, action = std::move(action)] {
        if (self) action();
    });
}

// Copies the arguments into the queued action, so a LoadAdError passed by reference can go out of
// scope in the caller. The notification is held by reference, as it lives in the runtime's
// statics. Unlike Queue, this does not depend on the manager: listeners are told even if it has
// been destroyed meanwhile.
template <typename... Args>
void AdMob_Manager::Notify(Notification<Args...>& notification, Args... args) {
    Engine::Runtime::Get().dispatch().Enqueue(
        [&notification, tuple = std::make_tuple(std::decay_t<Args>(args)...)] {
            std::apply([&](const auto&... a) { notification.Raise(a...); }, tuple);
        });
}

const AdMob_Manager::PlatformAdData* AdMob_Manager::PlatformData::GetActive() const {
    // Picks by platform, and on Android also by store: Google Play has its own ids and each other
    // store shares the third-party set. Desktop uses the Android data. The error below is reached
    // for a platform value outside these cases, and callers then get null.
    switch (Engine::Runtime::Get().device().Platform()) {
        case Engine::DevicePlatform::IPhone: return &IosAdData;
        case Engine::DevicePlatform::Android:
            return CrossPlatformManager::GetActiveStore() == StoreKind::GooglePlay ? &AndroidAdData
                                                                                   : &ThirdPartyAndroidAdData;
        case Engine::DevicePlatform::Desktop: return &AndroidAdData;
    }
    Engine::Log::Error("Unknown runtime platform! We don't know which admob ids to use!");
    return nullptr;
}

// Returns a copy, so callers may keep references into their own result. The answer is cached once
// the store manager has initialised, because on Android it depends on the active store; before
// that it is worked out again on each call.
AdMob_Manager::PlatformAdData AdMob_Manager::GetPlatformAdData() {
    if (platformDataCached) return cachedPlatformDataRef;
    const PlatformAdData* active = platformAdData.GetActive();
    // No platform data: every kind has no slots.
    PlatformAdData data = active != nullptr ? *active : PlatformAdData{};
    CrossPlatformManager* store = CrossPlatformManager::instance();
    if (store != nullptr && store->hasInitialized()) {
        cachedPlatformDataRef = data;
        platformDataCached = true;
    }
    return data;
}

bool AdMob_Manager::IsTaggedForChildDirectedTreatment() { return GetPlatformAdData().tagForChildDirectedTreatment; }

// Android's density-independent unit is 1/160 inch, so on a 320 dpi screen 320 pixels give 320 *
// 160 / 320 = 160.
float AdMob_Manager::PxToDp(float pixels) const { return pixels * 160.0f / scrDPI; }

float AdMob_Manager::PxToPt(float pixels) { return pixels * GetPixelToPointFactor(); }

// Finds points per pixel by measuring: it creates a standard banner without loading it, reads its
// width in pixels and destroys it. If the banner is 320 points wide and measures 960 pixels, the
// factor is 0.333 and 300 pixels become 100 points.
float AdMob_Manager::GetPixelToPointFactor() {
    if (pointScaleFactorSet) return cachedPointScaleFactor;
    PlatformAdData data = GetPlatformAdData();
    // Uses the first id of the first banner slot, and an empty id when there is none; the probe is
    // there for its size and requests no advert.
    std::string unit = data.bannerFloorData.empty() || data.bannerFloorData[0].floorId.empty()
                           ? std::string()
                           : data.bannerFloorData[0].floorId[0];
    auto probe = AdsSdk().CreateBannerView(unit, AdSize::Banner(), AdPosition::TopLeft);
    float widthPx = probe->GetWidthInPixels();
    probe->Destroy();
    // A failed measurement falls back to 1 and is not cached, so the next call measures again.
    if (widthPx <= 0) return 1;
    cachedPointScaleFactor = static_cast<float>(AdSize::Banner().Width()) / widthPx;
    pointScaleFactorSet = true;
    return cachedPointScaleFactor;
}

bool AdMob_Manager::IsStandardBannerSize(const AdSize& size) {
    return size == AdSize::Banner() || size == AdSize::Leaderboard() || size == AdSize::MediumRectangle() ||
           size == AdSize::SmartBanner() || size == AdSize::IABBanner();
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up and the consent of requests

void AdMob_Manager::InitializeAdMob() {
    // With adverts switched off nothing is started, so isAdMobInitialized is not set by this route
    // and the load and show methods keep returning early.
    if (!enableAdMob) {
        Engine::Log::Info("AdMob is not enabled, no adverts will be triggered!");
        return;
    }
    hasAdMobInitializeBeenCalled = true;
    PlatformAdData data = GetPlatformAdData();
    DebugLog("App ID: " + data.appId);
    DebugLog(std::string("Child Directed Treatment: ") + TrueFalse(data.tagForChildDirectedTreatment));

    Engine::Runtime& rt = Engine::Runtime::Get();
    // Kept for OnInitializationFinished, which reads both back with load() so that it need not ask
    // the runtime for its queue.
    enabledAtInitialise = true;
    gameQueue = &rt.dispatch();
    Engine::Ref<AdMob_Manager> target(this);
    Engine::DispatchQueue* queue = &rt.dispatch();
    // Subscribed before Initialize, as the SDK's callback does nothing but raise this event. The
    // test for 0 keeps a second call from adding a second listener, which would run the start-up
    // routine twice for one status.
    if (initializationListener == 0)
        initializationListener = OnInitializationComplete().Subscribe(
            [target, queue](StatusPtr status) { HandOverStatus(target, queue, true, std::move(status)); });

    Sdk::Ads::MobileAds& sdk = AdsSdk();
    sdk.SetRaiseAdEventsOnMainThread(true);
    sdk.SetiOSAppPauseOnBackground(true);
    // The whole request configuration is in place before Initialize, so the first request already
    // carries the test devices and the child-directed tags.
    Sdk::Ads::RequestConfiguration configuration;
    if (enableTestMode) configuration.testDeviceIds = {"SIMULATOR", GetTestDeviceId()};
    // One setting drives both tags, the child-directed one and the one for users under the age of
    // consent. Each is set to an explicit True or False and neither is left unspecified.
    Sdk::Ads::Tag tag = data.tagForChildDirectedTreatment ? Sdk::Ads::Tag::True : Sdk::Ads::Tag::False;
    configuration.tagForChildDirectedTreatment = tag;
    configuration.tagForUnderAgeOfConsent = tag;
    sdk.SetRequestConfiguration(configuration);
    // Captures nothing, so it stays valid whatever happens to the manager; the status reaches the
    // manager through the listener subscribed above.
    sdk.Initialize([](StatusPtr status) { OnInitializationComplete().Raise(std::move(status)); });
}

// Feeds a status into the same hand-over as the listener, for a caller that delivers it by a
// direct call. It relies on the values InitializeAdMob stored, and a null queue means the status
// is dropped.
void AdMob_Manager::OnInitializationFinished(StatusPtr status) {
    HandOverStatus(Engine::Ref<AdMob_Manager>(this), gameQueue.load(), enabledAtInitialise.load(), std::move(status));
}

// Runs from the dispatch queue. The first timing is sent here, when the SDK has answered; the
// second, init_full, follows once the adapters have been waited for.
void AdMob_Manager::AdMobInitializedMainThread(StatusPtr status) {
    SendTimeToLoad("init_partial");
    StartCoroutine(DelayedInitialisationCompletion(std::move(status)));
}

// Waits for the adapters one after another, each for up to AdapterWaitFrames frames, so three that
// stay unready hold start-up for three times that many. An adapter that is still not ready is
// logged as an error but does not stop start-up. A null status skips the wait altogether.
Engine::Routine AdMob_Manager::DelayedInitialisationCompletion(StatusPtr status) {
    DebugLog("AdMob Initialization Complete!");
    if (status) {
        for (const auto& [name, first] : status->AdapterStatusMap()) {
            DebugLog("=======================================");
            DebugLog("AdMob Adapter: " + name);
            DebugLog(first.description);
            // An init-capture, as clang 14 cannot capture a structured binding itself.
            auto stateOf = [&status, &adapter = name] {
                // Looks the adapter up by name on each call, so a state that changes during the
                // wait is seen. An adapter that is no longer listed counts as not ready.
                for (const auto& [n, s] : status->AdapterStatusMap())
                    if (n == adapter) return s.initializationState;
                return Sdk::Ads::AdapterState::NotReady;
            };
            int frames = 0;
            // The state is tested before the first wait, so an adapter that is ready already costs
            // no frame.
            while (stateOf() == Sdk::Ads::AdapterState::NotReady && frames < AdapterWaitFrames) {
                co_await Engine::NextFrame();
                ++frames;
            }
            if (stateOf() != Sdk::Ads::AdapterState::Ready)
                Engine::Log::Error("Waited " + std::to_string(frames) + " frames but " + name +
                                   " never became ready..");
            else
                DebugLog("Waited " + std::to_string(frames) + " frames until " + name + " was ready!");
            if (debugLogging) Engine::Log::Info("=======================================");
        }
    }
    co_await Engine::NextFrame();
    // Must come before the event and the preloads below, because BasicLoad returns at once while
    // this is false.
    isAdMobInitialized = true;
    Queue([this] { SendTimeToLoad("init_full"); });
    // Raised directly and ahead of the preloads, so a listener's own load comes first. That load
    // marks its slot as loading, and the preload then passes over the slot.
    OnAdMobReady().Raise();
    PreloadRewardAd();
    PreloadRewardedInterstitialAd();
    // A listener may already have requested the active banner. Preloading a different size into
    // that slot would send it through ReloadBannerAd, so in that case no banner is preloaded.
    bool activeLoading = activeBannerRefId >= 0 && activeBannerRefId < totalBannerSlots &&
                         bannerIsLoading[static_cast<size_t>(activeBannerRefId)];
    if (!activeLoading) PreloadBannerAd();
    PreloadInterstitialAd();
}

// AdMob identifies an Android test device by the upper-case MD5 of its android_id. Other platforms
// throw on purpose, so that they share the one failure path: an error in the log and an empty id.
std::string AdMob_Manager::GetTestDeviceId() {
    try {
        if (!Engine::Runtime::Get().device().IsAndroid()) throw std::runtime_error("no Java side on this platform");
        Sdk::Bridge::JavaVm& java = Sdk::Bridge::JavaVm::Get();
        std::string androidId = java.GetSecureString(java.CurrentActivity(), "android_id");
        return Engine::Md5::ToHexUpper(Engine::Md5::Hash(androidId));
    } catch (const std::exception& failure) {
        Engine::Log::Error(std::string("Failed to get admob device test id: ") + failure.what());
        return {};
    }
}

Sdk::Ads::AdRequest AdMob_Manager::GenerateAdRequest() {
    Sdk::Ads::AdRequest request;
    // On desktop the consent platform and the mediation settings are not touched at all.
    if (Engine::Runtime::Get().device().Platform() == Engine::DevicePlatform::Desktop) return request;
    // Consent is read again for each request and passed on to the mediation networks just before
    // it, so a change of consent applies from the next load.
    bool granted = IsPersonalisationGranted();
    Sdk::Ads::MobileAds& sdk = AdsSdk();
    sdk.SetChartboostGdprConsent(granted ? Sdk::Ads::ChartboostGdpr::Behavioral : Sdk::Ads::ChartboostGdpr::NonBehavioral);
    // The CCPA opt-in is sent when consent is granted; otherwise nothing is said about it here.
    if (granted) sdk.SetChartboostCcpaConsent(Sdk::Ads::ChartboostCcpa::OptInSale);
    sdk.SetSecondNetworkConsentMetaData("gdpr.consent", granted);
    return request;
}

// Required is the one status that counts as not granted. Any other status lets personalised
// adverts be requested.
bool AdMob_Manager::IsPersonalisationGranted() {
    Sdk::Consent::ConsentStatus status = Sdk::Consent::ConsentPlatform::Get().GetConsentStatus();
    if (debugLogging) Engine::Log::Info(std::string("Consent status: ") + Sdk::Consent::ConsentStatusName(status));
    return status != Sdk::Consent::ConsentStatus::Required;
}

// The value is the time since the application started, not since the request, so first_int_load
// tells how long a player had been running the game when the first interstitial was ready.
void AdMob_Manager::SendTimeToLoad(const std::string& dimension) {
    FirebaseAnalyticsManager::LogEvent(ZumbrelEventCategory::ZumbrelScripts::ADMOB_TTL().ToString(), dimension,
                                       Engine::Time::realtimeSinceStartup());
}

void AdMob_Manager::SendAdmobError(const std::string& type) {
    FirebaseAnalyticsManager::LogEvent(ZumbrelEventCategory::ZumbrelScripts::ADMOB_ERROR(), type);
}

// ---------------------------------------------------------------------------------------------------------------
// Loading, floors and retries of the full-screen kinds

std::string AdMob_Manager::UnitIdAt(const std::vector<AdFloorIDs>& floors, int slot, int floorIndex,
                                    const char* kindName) const {
    // An empty result tells the caller to request nothing. The slot is tested against the data
    // passed in, since the slot counts were taken in Start, possibly before the store was known
    // and the data settled.
    if (slot < 0 || slot >= static_cast<int>(floors.size())) return {};
    // Where two slots have 3 and 2 ids and the shared index stands at 2, the first slot gets its
    // third id and the second gets 2 % 2 = 0, its first.
    const auto& ids = floors[static_cast<size_t>(slot)].floorId;
    if (ids.empty()) {
        Engine::Log::Error(std::string("No ad unit ids for ") + kindName + " slot " + std::to_string(slot) +
                           ", nothing is requested");
        return {};
    }
    // The kind's index can pass a shorter list when its slots have lists of different lengths.
    return ids[static_cast<size_t>(floorIndex) % ids.size()];
}

void AdMob_Manager::LoadInterstitialAd(bool displayImmediately, bool useWaitScreen, int interstitialRefId) {
    BasicLoad(Interstitials(), displayImmediately, useWaitScreen, interstitialRefId);
}

// Showing at once concerns slot 0 alone, as one advert is wanted on the screen. Otherwise each
// slot is filled, and the wait-screen argument has no effect because nothing is shown.
void AdMob_Manager::LoadInterstitialAd(bool displayImmediately, bool useWaitScreen) {
    if (displayImmediately) {
        LoadInterstitialAd(true, useWaitScreen, 0);
        return;
    }
    for (int slot = 0; slot < totalIntSlots; ++slot) LoadInterstitialAd(false, true, slot);
}

// The fourth argument selects ForcedLoad, which can record a wish to show without showing anything
// itself.
void AdMob_Manager::LoadInterstitialAd(bool displayImmediately, bool useWaitScreen, int interstitialRefId,
                                       bool forcedInternalCall) {
    ForcedLoad(Interstitials(), displayImmediately, useWaitScreen, interstitialRefId, forcedInternalCall);
}

// Safe to repeat in the sense that slots already loading, ready or visible are passed over by
// BasicLoad.
void AdMob_Manager::PreloadInterstitialAd() {
    for (int slot = 0; slot < totalIntSlots; ++slot) LoadInterstitialAd(false, true, slot);
}

void AdMob_Manager::LoadRewardAd(bool displayImmediately, int rewardRefId) {
    BasicLoad(Rewards(), displayImmediately, false, rewardRefId);
}

// As for interstitials: an immediate display uses slot 0, a plain load fills each slot that is not
// busy.
void AdMob_Manager::LoadRewardAd(bool displayImmediately) {
    if (displayImmediately) {
        LoadRewardAd(true, 0);
        return;
    }
    for (int slot = 0; slot < totalRewardSlots; ++slot) LoadRewardAd(false, slot);
}

void AdMob_Manager::LoadRewardAd(bool displayImmediately, int rewardRefId, bool forcedInternalCall) {
    ForcedLoad(Rewards(), displayImmediately, false, rewardRefId, forcedInternalCall);
}

void AdMob_Manager::PreloadRewardAd() {
    for (int slot = 0; slot < totalRewardSlots; ++slot) LoadRewardAd(false, slot);
}

void AdMob_Manager::LoadRewardedInterstitialAd(bool displayImmediately, int rewardIntRefId) {
    BasicLoad(RewardedInts(), displayImmediately, false, rewardIntRefId);
}

void AdMob_Manager::LoadRewardedInterstitialAd(bool displayImmediately, int rewardIntRefId, bool forcedInternalCall) {
    ForcedLoad(RewardedInts(), displayImmediately, false, rewardIntRefId, forcedInternalCall);
}

void AdMob_Manager::PreloadRewardedInterstitialAd() {
    for (int slot = 0; slot < totalRewardedIntSlots; ++slot) LoadRewardedInterstitialAd(false, slot);
}

// Starts a load for a free slot; for a busy one it does nothing, or shows the advert when display
// is set. Before start-up has finished the call is dropped and not remembered.
void AdMob_Manager::BasicLoad(FullKind& kind, bool display, bool useWaitScreen, int slot) {
    if (!enableAdMob || !isAdMobInitialized) return;
    // Rewarded kinds without slots are an ordinary setup and return without a word, whereas an
    // interstitial load without slots gets the error from CheckSlot.
    if (kind.Rewarded() && *kind.totalSlots == 0) return;
    if (!CheckSlot(kind, slot, "a load")) return;
    switch (kind.id) {
        case FullKind::Id::Interstitial:
            DebugLog(std::string("LoadInterstitialAd(") + TrueFalse(display) + ", " + TrueFalse(useWaitScreen) + ")");
            break;
        case FullKind::Id::Reward: DebugLog(std::string("LoadRewardAd(") + TrueFalse(display) + ")"); break;
        case FullKind::Id::RewardedInt:
            DebugLog(std::string("LoadRewardedInterstitialAd(") + TrueFalse(display) + ")");
            break;
    }
    auto s = static_cast<size_t>(slot);
    if (kind.Busy(slot)) {
        if (kind.id == FullKind::Id::Reward) DebugLog("Reward ad already pending/ready!");
        if (kind.id == FullKind::Id::RewardedInt) DebugLog("Rewarded Interstitial ad already pending/ready!");
        if (!display) return;
        // The show methods come back to ForcedLoad when the advert is not ready yet. This cannot
        // go round in circles, because ForcedLoad calls BasicLoad with display false, and a busy
        // slot then returns just above.
        switch (kind.id) {
            case FullKind::Id::Interstitial: ShowInterstitialAd(useWaitScreen, slot); break;
            case FullKind::Id::Reward:
                DebugLog("Reward ad load wanted force show, so showing reward ad now!");
                ShowRewardAd(slot);
                break;
            case FullKind::Id::RewardedInt:
                DebugLog("Rewarded interstitial ad wanted force show, so showing rewarded interstitial ad now!");
                ShowRewardedInterstitialAd(slot);
                break;
        }
        return;
    }
    if (kind.id == FullKind::Id::Reward) DebugLog("Reward ad loading!");
    if (kind.id == FullKind::Id::RewardedInt) DebugLog("Rewarded Interstitial ad loading!");
    (*kind.isLoading)[s] = true;
    (*kind.wanted)[s] = display;
    FullKind* k = &kind;
    // The loading flag was set before queueing, not inside the queued action, so a second call in
    // the same frame finds the slot busy and sends no second request.
    Queue([this, k, slot] { SendFullScreenRequest(*k, slot); });
}

// With forced set, starts a load if one is needed and then records in wanted whether the advert is
// to be shown on arrival. Without it, this is BasicLoad with one extra test for the rewarded
// kinds.
void AdMob_Manager::ForcedLoad(FullKind& kind, bool display, bool useWaitScreen, int slot, bool forced) {
    if (!enableAdMob || !isAdMobInitialized) return;
    if (kind.Rewarded()) {
        if (*kind.totalSlots == 0 || !CheckSlot(kind, slot, "a load")) return;
        PlatformAdData data = GetPlatformAdData();
        const auto& floors = data.*kind.floorData;
        const auto& ids = floors[static_cast<size_t>(slot)].floorId;
        // Rewarded kinds stop here when the current floor has no id, before any flag changes.
        // Interstitials find that out in SendFullScreenRequest, which takes the loading flag back.
        if (ids.empty() || ids[static_cast<size_t>(*kind.floorIndex) % ids.size()].empty()) return;
    }
    if (!forced) {
        BasicLoad(kind, display, useWaitScreen, slot);
        return;
    }
    // The order matters: BasicLoad writes wanted as false when it starts a load, so the real wish
    // has to be written after it. ShowRewardAd(0) on an empty slot goes true, false, true, and
    // FullScreenLoaded then shows the advert. As the request itself is queued, the wish is in
    // place before the SDK can answer.
    BasicLoad(kind, false, useWaitScreen, slot);
    if (allocated && slot >= 0 && slot < *kind.totalSlots) (*kind.wanted)[static_cast<size_t>(slot)] = display;
}

// This and the two calls below go straight to the request, without the busy test and without
// setting the loading flag as BasicLoad does.
void AdMob_Manager::SendInterstitialLoadRequest(int interstitialRefId) {
    SendFullScreenRequest(Interstitials(), interstitialRefId);
}
void AdMob_Manager::SendRewardAdLoadRequest(int rewardRefId) { SendFullScreenRequest(Rewards(), rewardRefId); }
void AdMob_Manager::SendRewardedInterstitialLoadRequest(int rewardIntRefId) {
    SendFullScreenRequest(RewardedInts(), rewardIntRefId);
}

// Runs from the queue after BasicLoad, and can be called directly too, so the slot is tested again
// here against the array that is about to be indexed.
void AdMob_Manager::SendFullScreenRequest(FullKind& kind, int slot) {
    if (slot < 0 || slot >= static_cast<int>(kind.ads->size())) {
        Engine::Log::Error(std::to_string(slot) + kind.invalidSlot);
        return;
    }
    auto s = static_cast<size_t>(slot);
    // A slot owns one advert at most, so the used or replaced one is destroyed before the next is
    // requested. For an advert that has been shown and closed, this is where it goes.
    if (auto& previous = (*kind.ads)[s]) {
        previous->Destroy();
        previous.reset();
    }
    PlatformAdData data = GetPlatformAdData();
    std::string unit = UnitIdAt(data.*kind.floorData, slot, *kind.floorIndex, kind.name);
    // The loading flag has to be taken back when nothing is requested, or the slot would count as
    // busy and later loads would be turned away.
    if (unit.empty()) {
        (*kind.isLoading)[s] = false;
        return;
    }
    Sdk::Ads::AdRequest request = GenerateAdRequest();
    // The SDK can answer long after this method has returned, so the callback holds a Ref and the
    // kind's id, and looks both up again when it runs.
    Engine::Ref<AdMob_Manager> self(this);
    FullKind::Id id = kind.id;
    auto done = [self, id, slot](std::shared_ptr<FullScreenAd> ad, const std::optional<LoadAdError>& error) {
        AdMob_Manager* manager = self.Get();
        if (manager == nullptr) {
            // With no manager left to own it, an advert that arrives late is destroyed on the
            // spot.
            if (ad) ad->Destroy();
            return;
        }
        FullKind& k = id == FullKind::Id::Interstitial ? manager->Interstitials()
                      : id == FullKind::Id::Reward     ? manager->Rewards()
                                                       : manager->RewardedInts();
        // An advert delivered together with an error counts as a failure, as does an answer with
        // neither.
        if (!ad || error) {
            manager->FullScreenFailedToLoad(k, error, slot);
            return;
        }
        auto s = static_cast<size_t>(slot);
        if (s >= k.ads->size()) {
            ad->Destroy();
            return;
        }
        // Two requests for one slot can both be answered. The newer advert takes the slot and the
        // older is destroyed, unless both are the same object.
        if (auto& old = (*k.ads)[s]; old && old != ad) old->Destroy();
        (*k.ads)[s] = ad;
        // If a rewarded advert is wanted, this queues its Show and does not open it at once, so
        // the handlers attached below are in place by then.
        manager->FullScreenLoaded(k, slot);
        // The handlers are stored in the advert itself, so a shared pointer captured in them would
        // keep the advert alive for good.
        std::weak_ptr<FullScreenAd> weak = ad;
        // Events of an advert that no longer holds the slot are not the slot's.
        auto holds = [self, id, slot, weak](AdMob_Manager*& out) -> FullKind* {
            out = self.Get();
            auto held = weak.lock();
            if (out == nullptr || !held) return nullptr;
            FullKind& kk = id == FullKind::Id::Interstitial ? out->Interstitials()
                           : id == FullKind::Id::Reward     ? out->Rewards()
                                                            : out->RewardedInts();
            auto i = static_cast<size_t>(slot);
            // Null unless the slot still holds this very advert, in which case the two handlers
            // below do nothing.
            return i < kk.ads->size() && (*kk.ads)[i] == held ? &kk : nullptr;
        };
        ad->onAdFullScreenContentOpened = [holds, slot] {
            AdMob_Manager* m = nullptr;
            if (FullKind* kk = holds(m)) m->FullScreenVisible(*kk, slot);
        };
        ad->onAdFullScreenContentClosed = [holds, slot] {
            AdMob_Manager* m = nullptr;
            if (FullKind* kk = holds(m)) m->FullScreenClosed(*kk, slot);
        };
    };
    // All three loaders take the same callback, so the answer is handled alike whichever kind was
    // requested.
    switch (kind.id) {
        case FullKind::Id::Interstitial: AdsSdk().LoadInterstitialAd(unit, request, done); break;
        case FullKind::Id::Reward: AdsSdk().LoadRewardedAd(unit, request, done); break;
        case FullKind::Id::RewardedInt: AdsSdk().LoadRewardedInterstitialAd(unit, request, done); break;
    }
}

void AdMob_Manager::InterstitialAdLoaded(int interstitialRefId) { FullScreenLoaded(Interstitials(), interstitialRefId); }
void AdMob_Manager::RewardAdLoaded(int rewardRefId) { FullScreenLoaded(Rewards(), rewardRefId); }
void AdMob_Manager::RewardedInterstitialAdLoaded(int rewardIntRefId) {
    FullScreenLoaded(RewardedInts(), rewardIntRefId);
}

// Marks the slot as ready and starts it afresh for later failures: its pass count and the kind's
// floor index go back to 0, so the next load begins with the first id again. Then it shows the
// advert if someone is waiting for it.
void AdMob_Manager::FullScreenLoaded(FullKind& kind, int slot) {
    if (!isAdMobInitialized || !CheckSlot(kind, slot, "a loaded advert")) return;
    DebugLog(kind.loadedLine);
    if (!*kind.hasLoadedAny) {
        std::string ttl = kind.ttl;
        Queue([this, ttl] { SendTimeToLoad(ttl); });
        *kind.hasLoadedAny = true;
    }
    auto s = static_cast<size_t>(slot);
    (*kind.isReady)[s] = true;
    (*kind.isLoading)[s] = false;
    (*kind.passes)[s] = 0;
    *kind.floorIndex = 0;
    Notify(kind.ready());
    // The wish is read now and not when the load began, so a show or a cancel made while the
    // advert was loading counts.
    if (!(*kind.wanted)[s]) return;
    switch (kind.id) {
        // Uses the wait screen whatever the original load asked for, as that choice is not stored
        // with the slot.
        case FullKind::Id::Interstitial: ShowInterstitialAd(true, slot); break;
        case FullKind::Id::Reward: ShowRewardAd(slot); break;
        case FullKind::Id::RewardedInt: ShowRewardedInterstitialAd(slot); break;
    }
}

void AdMob_Manager::InterstitialAdFailedToLoad(const std::optional<LoadAdError>& error, int interstitialRefId) {
    FullScreenFailedToLoad(Interstitials(), error, interstitialRefId);
}
void AdMob_Manager::RewardAdFailedToLoad(const std::optional<LoadAdError>& error, int rewardRefId) {
    FullScreenFailedToLoad(Rewards(), error, rewardRefId);
}
void AdMob_Manager::RewardedInterstitialAdFailedToLoad(const std::optional<LoadAdError>& error, int rewardIntRefId) {
    FullScreenFailedToLoad(RewardedInts(), error, rewardIntRefId);
}

// Logs and reports the failure, frees the slot and queues a retry. The wish to show is left alone,
// so an advert that was wanted is still shown when a later attempt succeeds.
void AdMob_Manager::FullScreenFailedToLoad(FullKind& kind, const std::optional<LoadAdError>& error, int slot) {
    if (!isAdMobInitialized || !CheckSlot(kind, slot, "a failed load")) return;
    // The SDK may give no error. A default one then stands in, so that listeners and analytics
    // have a value to work with.
    LoadAdError reported = error.value_or(LoadAdError());
    switch (kind.id) {
        case FullKind::Id::Interstitial:
            if (!error) break;
            DebugError("Failed to load interstitial ad! " + error->GetMessage());
            DebugError("Error: " + error->ToString());
            break;
        case FullKind::Id::Reward:
            if (!error) break;
            DebugError("Failed to load reward ad! " + error->GetMessage());
            DebugError("Error: " + error->ToString());
            try {
                if (const auto* info = error->GetResponseInfo()) DebugError("Mediation Response: " + ResponseText(*info));
            } catch (const std::exception&) {
                // Some SDK builds cannot describe the response; the failure is reported all the same.
            }
            break;
        case FullKind::Id::RewardedInt:
            DebugError("Failed to load rewarded interstitial ad! " + reported.GetMessage());
            break;
    }
    auto s = static_cast<size_t>(slot);
    (*kind.isReady)[s] = false;
    (*kind.isLoading)[s] = false;
    // The argument type is written out because deduction would find const LoadAdError& in the
    // notification but LoadAdError in the value, and fail.
    Notify<const LoadAdError&>(kind.failedToLoad(), reported);
    // The code becomes part of the event name, so an interstitial failing with code 3 is counted
    // as interstitial_load_failed_3.
    SendAdmobError(kind.errorPrefix + std::to_string(reported.GetCode()));
    FullKind* k = &kind;
    // The loading flag is already clear by now, which the retry depends on: its BasicLoad would
    // otherwise find the slot busy and return.
    Queue([this, k, slot] { AttemptRetry(*k, slot); });
}

void AdMob_Manager::AttemptInterstitialAdRetry(int interstitialRefId) { AttemptRetry(Interstitials(), interstitialRefId); }
void AdMob_Manager::AttemptRewardAdRetry(int rewardRefId) { AttemptRetry(Rewards(), rewardRefId); }
void AdMob_Manager::AttemptRewardedInterstitialAdRetry(int rewardIntRefId) {
    AttemptRetry(RewardedInts(), rewardIntRefId);
}

// The limit counts full runs through the ids, not single attempts. A lone slot with 4 ids and a
// limit of 3 is retried 12 times before its pass count reaches 3 and the retries end. A successful
// load sets the count back to 0.
bool AdMob_Manager::RetryAllowed(int passes) const { return Reachable() && passes < maxAutomaticAdLoadRetries; }

// The limit is tested before the delay starts, so a slot that has used up its passes does not
// start a coroutine.
void AdMob_Manager::AttemptRetry(FullKind& kind, int slot) {
    if (!CheckSlot(kind, slot, "a retry")) return;
    if (!RetryAllowed((*kind.passes)[static_cast<size_t>(slot)])) return;
    StartCoroutine(RetryFullScreenLoad(kind, slot));
}

// Moves to the next id and counts a pass on wrapping round. With 3 ids, index 2 and pass 0 become
// index 0 and pass 1. With one id, or none, each call counts as a pass.
void AdMob_Manager::AdvanceFloor(int& floorIndex, int floorCount, int& passes) const {
    ++floorIndex;
    if (floorIndex >= floorCount) {
        ++passes;
        floorIndex = 0;
    }
}

Engine::Routine AdMob_Manager::RetryInterstitialAdLoad(int interstitialRefId) {
    return RetryFullScreenLoad(Interstitials(), interstitialRefId);
}
Engine::Routine AdMob_Manager::RetryRewardAdLoad(int rewardRefId) { return RetryFullScreenLoad(Rewards(), rewardRefId); }
Engine::Routine AdMob_Manager::RetryRewardedInterstitialAdLoad(int rewardIntRefId) {
    return RetryFullScreenLoad(RewardedInts(), rewardIntRefId);
}

// Waits, moves to the next id and queues the load again. The slot must have passed CheckSlot
// beforehand, since it is used as an index without a test here.
Engine::Routine AdMob_Manager::RetryFullScreenLoad(FullKind& kind, int slot) {
    if (!enableAdMob || !isAdMobInitialized) co_return;
    auto s = static_cast<size_t>(slot);
    // The delay grows with each full pass. At 5 seconds between retries, the attempts of the first
    // pass wait 5 seconds each, those of the second 10 and those of the third 15. Real time is
    // used, so a paused game does not hold it up.
    float delay = timeBetweenAdLoadRetry * static_cast<float>((*kind.passes)[s] + 1);
    if (delay > 0) {
        DebugLog("Waiting " + Shortest(delay) + kind.retryEnding);
        co_await Engine::WaitForSecondsRealtime(delay);
    }
    // Done after the wait, so the delay just served was based on the pass count from before this
    // step.
    AdvanceFloor(*kind.floorIndex, (*kind.floors)[s], (*kind.passes)[s]);
    // Read after the wait as well, so a show or a cancel made during the delay decides whether the
    // next advert is displayed.
    bool display = (*kind.wanted)[s];
    FullKind* k = &kind;
    Queue([this, k, slot, display] {
        switch (k->id) {
            case FullKind::Id::Interstitial: BasicLoad(*k, display, true, slot); break;
            case FullKind::Id::Reward: LoadRewardAd(display); break;
            case FullKind::Id::RewardedInt: BasicLoad(*k, display, false, slot); break;
        }
    });
}

void AdMob_Manager::InterstitialAdClosed(int interstitialRefId) { FullScreenClosed(Interstitials(), interstitialRefId); }
void AdMob_Manager::RewardAdClosed(int rewardRefId) { FullScreenClosed(Rewards(), rewardRefId); }
void AdMob_Manager::RewardedInterstitialAdClosed(int rewardIntRefId) {
    FullScreenClosed(RewardedInts(), rewardIntRefId);
}

// Frees the slot and arranges its replacement: an interstitial is requested right away, the
// rewarded kinds after a delay. The closed advert stays in the slot until SendFullScreenRequest
// destroys it to make room.
void AdMob_Manager::FullScreenClosed(FullKind& kind, int slot) {
    if (!isAdMobInitialized || !CheckSlot(kind, slot, "a closed advert")) return;
    DebugLog(kind.closedLine);
    auto s = static_cast<size_t>(slot);
    (*kind.isReady)[s] = false;
    (*kind.isVisible)[s] = false;
    if (kind.Rewarded()) (*kind.isLoading)[s] = false;
    Notify(kind.closed());
    // Both ways load with display false, which resets the wish left over from the show that has
    // just ended, so the replacement waits to be asked for. An interstitial's ready and visible
    // flags had to be cleared first, or BasicLoad would take the slot for busy.
    if (kind.Rewarded())
        StartCoroutine(DelayedFullScreenReload(kind, slot));
    else
        BasicLoad(kind, false, true, slot);
}

Engine::Routine AdMob_Manager::DelayedRewardAdReload(int rewardRefId) {
    return DelayedFullScreenReload(Rewards(), rewardRefId);
}
Engine::Routine AdMob_Manager::DelayedRewardedInterstitialAdReload(int rewardIntRefId) {
    return DelayedFullScreenReload(RewardedInts(), rewardIntRefId);
}

// Waits in real time, so a game that pauses itself around an advert still gets its next one.
// ForcedLoad then checks again that adverts are enabled and that there is an id to ask for.
Engine::Routine AdMob_Manager::DelayedFullScreenReload(FullKind& kind, int slot) {
    co_await Engine::WaitForSecondsRealtime(RewardedReloadSeconds);
    ForcedLoad(kind, false, false, slot, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Showing the full-screen kinds

void AdMob_Manager::ShowInterstitialAd(bool useWaitScreen, int interstitialRefId) {
    // Shows a ready interstitial, or loads one and leaves the showing to FullScreenLoaded.
    if (!enableAdMob || !isAdMobInitialized) return;
    FullKind& kind = Interstitials();
    if (!CheckSlot(kind, interstitialRefId, "ShowInterstitialAd")) return;
    DebugLog(std::string("ShowInterstitialAd(") + TrueFalse(useWaitScreen) + ")");
    auto s = static_cast<size_t>(interstitialRefId);
    // Set before the tests below, so an advert that is still loading is shown on arrival.
    intWantedVisible[s] = true;
    if (intIsVisible[s]) return;
    if (!intIsReady[s]) {
        // Forced, so that a slot already loading is left as it is and keeps the wish to show.
        LoadInterstitialAd(true, useWaitScreen, interstitialRefId, true);
        return;
    }
    // The wait screen needs both this argument and the component's setting. If the setting is on
    // but no screen object is assigned, the error is logged and the advert goes on without the
    // delay.
    if (useWaitScreen && useInterstitialWaitScreen) {
        if (interstitialWaitScreen) {
            StartCoroutine(ShowInterstitialAdAfterDelay(interstitialRefId));
            return;
        }
        Engine::Log::Error("Interstitial wait screen is enabled but not set! The interstitial will not be delayed.");
    }
    if (adMobInterstitial[s]) ConsentAndShowInterstitialInternal(interstitialRefId);
}

// Puts up the wait screen, holds it for interstitialWaitTime, shows the advert and then watches
// until it closes or the time limit passes.
Engine::Routine AdMob_Manager::ShowInterstitialAdAfterDelay(int interstitialRefId) {
    if (!enableAdMob || !isAdMobInitialized) co_return;
    // Hides the banner as an overlay, which adds one to bannerOverlayDepth.
    // HideInterstitialLoadingScreen takes that one off again, so the two calls have to stay
    // paired.
    HideBannerAd(true);
    co_await Engine::NextFrame();
    if (interstitialWaitScreen) interstitialWaitScreen->SetActive(true);
    isIntLoadingScreenActive = true;
    co_await Engine::WaitForSecondsRealtime(interstitialWaitTime);
    // The close event is what normally ends the loop below. The test for 0 keeps a second show
    // from subscribing again while the first listener is still there.
    if (waitScreenCloseListener == 0)
        waitScreenCloseListener = OnInterstitialAdClosed().Subscribe(this, [this] { HideInterstitialLoadingScreen(); });
    ConsentAndShowInterstitialInternal(interstitialRefId);
    float waited = 0;
    while (isIntLoadingScreenActive) {
        // Gives up when no close event has come in time, for example because the advert could not
        // be shown, so the wait screen does not stay up for good. The time is counted in unscaled
        // frame time from the moment the show was requested.
        if (waited >= InterstitialWaitGiveUpSeconds) {
            // Withdraws the wish too, so an advert that finishes loading afterwards does not open
            // on its own.
            CancelInterstitialAd(interstitialRefId);
            HideInterstitialLoadingScreen();
            co_return;
        }
        co_await Engine::NextFrame();
        waited += Engine::Time::unscaledDeltaTime();
    }
}

// Undoes what ShowInterstitialAdAfterDelay set up. It is called by the close event and when the
// wait is given up, and unsubscribes first so that later closes do not run it again.
void AdMob_Manager::HideInterstitialLoadingScreen() {
    if (waitScreenCloseListener != 0) {
        OnInterstitialAdClosed().Unsubscribe(waitScreenCloseListener);
        waitScreenCloseListener = 0;
    }
    if (interstitialWaitScreen) interstitialWaitScreen->SetActive(false);
    // Without forcing, this takes one level off the overlay count. At 0 the banner returns to the
    // state it had before the wait screen, which may have been hidden.
    ShowBannerAd(activeBannerRefId, false);
    // Lets the loop in ShowInterstitialAdAfterDelay end on its next test.
    isIntLoadingScreenActive = false;
}

// The last step before an interstitial opens: consent must allow requests, otherwise the consent
// flow runs first and the advert follows from its callback.
void AdMob_Manager::ConsentAndShowInterstitialInternal(int interstitialRefId) {
    Engine::Ref<AdMob_Manager> self(this);
    // Shows only an advert that is still the slot's, ready and not destroyed.
    auto show = [self, interstitialRefId] {
        AdMob_Manager* m = self.Get();
        if (m == nullptr || interstitialRefId < 0 || interstitialRefId >= static_cast<int>(m->adMobInterstitial.size()))
            return;
        auto s = static_cast<size_t>(interstitialRefId);
        const auto& ad = m->adMobInterstitial[s];
        // Tested when it runs and not when it was queued, since the slot may have been emptied or
        // refilled in between.
        if (ad && m->intIsReady[s]) ad->Show();
    };
    if (Sdk::Consent::ConsentPlatform::Get().CanRequestAds()) {
        Queue(show);
        return;
    }
    PersonalisationManager* consent = PersonalisationManager::instance();
    // Without permission and without a manager to ask for it, nothing is shown.
    if (consent == nullptr) return;
    consent->DoAuthFlow(
        [self, interstitialRefId, show] {
            AdMob_Manager* m = self.Get();
            // The player may spend a while in the consent flow, so the wish to show is tested
            // again and a cancelled interstitial stays closed. The click lock is taken down either
            // way.
            if (m != nullptr && interstitialRefId >= 0 && interstitialRefId < static_cast<int>(m->intWantedVisible.size()) &&
                m->intWantedVisible[static_cast<size_t>(interstitialRefId)])
                show();
            if (ClickLockManager* overlay = ClickLockManager::Instance()) overlay->HideClickLock();
        },
        true, "Loading");
}

// Withdraws the wish to show and nothing else: a running load goes on, a loaded advert stays ready
// for a later show, and one already on screen is not closed.
void AdMob_Manager::CancelInterstitialAd(int interstitialRefId) {
    if (!CheckSlot(Interstitials(), interstitialRefId, "CancelInterstitialAd")) return;
    intWantedVisible[static_cast<size_t>(interstitialRefId)] = false;
    DebugLog("Got request to cancel interstitial..");
}

void AdMob_Manager::CancelInterstitialAd() {
    for (int slot = 0; slot < totalIntSlots; ++slot) CancelInterstitialAd(slot);
}

// Clears the slot's flags at once, while the advert itself is destroyed now or from the queue.
// Callers must have checked the slot.
void AdMob_Manager::DestroyFullScreen(FullKind& kind, int slot, bool queued) {
    auto s = static_cast<size_t>(slot);
    (*kind.wanted)[s] = (*kind.isReady)[s] = (*kind.isVisible)[s] = (*kind.isLoading)[s] = false;
    // A shared copy keeps the advert alive until the queued action has run, even if the slot lets
    // go of it earlier. With no advert, clearing the flags was all there was to do.
    std::shared_ptr<FullScreenAd> ad = (*kind.ads)[s];
    if (!ad) return;
    FullKind* k = &kind;
    // The slot is emptied only if it still holds this advert; a new one that arrived while the
    // action was queued stays.
    auto destroy = [this, k, s, ad] {
        ad->Destroy();
        // Never used again: the slot lets go of it once it is destroyed.
        if (s < k->ads->size() && (*k->ads)[s] == ad) (*k->ads)[s].reset();
    };
    if (queued)
        Queue(destroy);
    else
        destroy();
}

void AdMob_Manager::DestroyInterstitialAd(int interstitialRefId) {
    // Destroying needs a finished start-up here, and the advert goes from the queue and not within
    // this call.
    if (!isAdMobInitialized || !CheckSlot(Interstitials(), interstitialRefId, "DestroyInterstitialAd")) return;
    DebugLog("DestroyInterstitialAd()");
    DestroyFullScreen(Interstitials(), interstitialRefId, true);
}

void AdMob_Manager::DestroyInterstitialAd() {
    for (int slot = 0; slot < totalIntSlots; ++slot) DestroyInterstitialAd(slot);
}

void AdMob_Manager::ShowRewardAd(int rewardRefId) { ShowRewarded(Rewards(), rewardRefId); }

void AdMob_Manager::ShowRewardedInterstitialAd(int rewardIntRefId) { ShowRewarded(RewardedInts(), rewardIntRefId); }

// The rewarded counterpart of ShowInterstitialAd, with neither a wait screen nor a consent step.
// The wish is recorded first, so an advert that is still loading opens when it arrives.
void AdMob_Manager::ShowRewarded(FullKind& kind, int slot) {
    if (!enableAdMob || !isAdMobInitialized || *kind.totalSlots == 0) return;
    if (!CheckSlot(kind, slot, "a rewarded show")) return;
    DebugLog(kind.id == FullKind::Id::Reward ? "ShowRewardAd()" : "ShowRewardedInterstitialAd()");
    auto s = static_cast<size_t>(slot);
    (*kind.wanted)[s] = true;
    if ((*kind.isVisible)[s]) return;
    if (!(*kind.isReady)[s]) {
        // Loads with display recorded for later. The call returns straight away, and
        // FullScreenLoaded comes back here once the advert is ready.
        ForcedLoad(kind, true, false, slot, true);
        return;
    }
    if (!(*kind.ads)[s]) return;
    FullKind* k = &kind;
    // The advert and its ready flag are tested again inside, because the slot can be destroyed
    // between this call and the queue's turn.
    Queue([this, k, slot, s] {
        const auto& ad = (*k->ads)[s];
        if (!ad || !(*k->isReady)[s]) return;
        Engine::Ref<AdMob_Manager> self(this);
        bool reward = k->id == FullKind::Id::Reward;
        // The reward is passed on from this callback and not from the close handler, so closing an
        // advert does not by itself grant anything. The Ref covers a manager that is destroyed
        // while the advert is on screen.
        ad->Show([self, slot, reward](const Reward& earned) {
            AdMob_Manager* m = self.Get();
            if (m == nullptr) return;
            if (reward)
                m->RewardAdRewarded(earned, slot);
            else
                m->RewardedInterstitialAdRewarded(earned, slot);
        });
    });
}

void AdMob_Manager::DestroyRewardAd(int rewardRefId) {
    if (!CheckSlot(Rewards(), rewardRefId, "DestroyRewardAd")) return;
    DebugLog("DestroyRewardAd()");
    // False means that the advert is destroyed within this call; the other two kinds pass true and
    // leave it to the queue.
    DestroyFullScreen(Rewards(), rewardRefId, false);
}

void AdMob_Manager::DestroyRewardAd() {
    for (int slot = 0; slot < totalRewardSlots; ++slot) DestroyRewardAd(slot);
}

void AdMob_Manager::DestroyRewardedInterstitialAd(int rewardIntRefId) {
    if (!CheckSlot(RewardedInts(), rewardIntRefId, "DestroyRewardedInterstitialAd")) return;
    DebugLog("DestroyRewardedInterstitialAd()");
    DestroyFullScreen(RewardedInts(), rewardIntRefId, true);
}

void AdMob_Manager::DestroyRewardedInterstitialAd() {
    for (int slot = 0; slot < totalRewardedIntSlots; ++slot) DestroyRewardedInterstitialAd(slot);
}

void AdMob_Manager::InterstitialAdVisible(int interstitialRefId) { FullScreenVisible(Interstitials(), interstitialRefId); }
void AdMob_Manager::RewardAdVisible(int rewardRefId) { FullScreenVisible(Rewards(), rewardRefId); }
void AdMob_Manager::RewardedInterstitialAdVisible(int rewardIntRefId) {
    FullScreenVisible(RewardedInts(), rewardIntRefId);
}

// The visible flag keeps the slot busy and makes further show calls return. The ready flag stays
// set as well until FullScreenClosed clears both.
void AdMob_Manager::FullScreenVisible(FullKind& kind, int slot) {
    if (!isAdMobInitialized || !CheckSlot(kind, slot, "a visible advert")) return;
    DebugLog(kind.visibleLine);
    (*kind.isVisible)[static_cast<size_t>(slot)] = true;
    Notify(kind.shown());
}

// Does not touch the slot's flags: earning a reward and closing the advert are separate events,
// and the reload hangs on the close.
void AdMob_Manager::RewardAdRewarded(const Reward& reward, int rewardRefId) {
    if (!isAdMobInitialized || !CheckSlot(Rewards(), rewardRefId, "a reward")) return;
    DebugLog("Reward ad rewarded");
    Notify<const Reward&>(OnRewardAdRewarded(), reward);
}

void AdMob_Manager::RewardedInterstitialAdRewarded(const Reward& reward, int rewardIntRefId) {
    if (!isAdMobInitialized || !CheckSlot(RewardedInts(), rewardIntRefId, "a reward")) return;
    DebugLog("Rewarded Interstitial ad rewarded");
    Notify<const Reward&>(OnRewardedInterstitialAdRewarded(), reward);
}

// Treats an advert that could not open like a failed load: the slot is freed and a retry moves on
// to the next id. The wish remains, so the replacement is shown once it is ready.
void AdMob_Manager::RewardAdFailedToShow(int rewardRefId) {
    if (!isAdMobInitialized || !CheckSlot(Rewards(), rewardRefId, "a failed show")) return;
    DebugError("Failed to show reward ad! Ref ID: " + std::to_string(rewardRefId));
    auto s = static_cast<size_t>(rewardRefId);
    // Both flags must be down before the retry, because a busy slot would not be loaded again.
    rewardIsReady[s] = rewardIsLoading[s] = false;
    Notify(OnRewardAdFailedToShow());
    Queue([this, rewardRefId] { AttemptRewardAdRetry(rewardRefId); });
}

// Follows the same path as the reward kind, and in addition passes the error to the listeners and
// its code to analytics, so code 3 is counted as reward_show_failed_3.
void AdMob_Manager::RewardedInterstitialAdFailedToShow(const AdError& error, int rewardIntRefId) {
    if (!isAdMobInitialized || !CheckSlot(RewardedInts(), rewardIntRefId, "a failed show")) return;
    DebugError("Failed to show rewarded interstitial ad! (Ref: " + std::to_string(rewardIntRefId) +
               ", Floor: " + std::to_string(rewardedIntWantedFloorId) + ") " + error.message);
    DebugError("Error: Code: " + std::to_string(error.code) + ", Message: " + error.message);
    auto s = static_cast<size_t>(rewardIntRefId);
    rewardedIntIsReady[s] = rewardedIntIsLoading[s] = false;
    Notify<const AdError&>(OnRewardedInterstitialAdFailedToShow(), error);
    SendAdmobError("reward_show_failed_" + std::to_string(error.code));
    Queue([this, rewardIntRefId] { AttemptRewardedInterstitialAdRetry(rewardIntRefId); });
}

// ---------------------------------------------------------------------------------------------------------------
// Banners

namespace {
// Two overloads, so that LoadBannerAt can log a named position and a pair of coordinates with the
// same call.
std::string PositionText(AdMob_Manager::AdPosition position) { return Sdk::Ads::AdPositionName(position); }
std::string PositionText(const AdMob_Manager::IntVector2& xy) {
    return std::to_string(xy.x) + ", " + std::to_string(xy.y);
}
}  // namespace

void AdMob_Manager::LoadBannerAd(const AdSize& adSize, AdPosition adPosition, bool displayImmediately, int bannerRefId) {
    LoadBannerAt(adSize, adPosition, displayImmediately, bannerRefId);
}

void AdMob_Manager::LoadBannerAd(const AdSize& adSize, int xPos, int yPos, bool displayImmediately, int bannerRefId) {
    LoadBannerAt(adSize, IntVector2(xPos, yPos), displayImmediately, bannerRefId);
}

// Sizes given as plain numbers without a slot go to slot 0.
void AdMob_Manager::LoadBannerAd(int width, int height, AdPosition adLayout, bool displayImmediately) {
    if (!enableAdMob) return;
    LoadBannerAd(AdSize(width, height), adLayout, displayImmediately, 0);
}

void AdMob_Manager::LoadBannerAd(int width, int height, int xPos, int yPos, bool displayImmediately, int bannerRefId) {
    if (!enableAdMob) return;
    LoadBannerAd(AdSize(width, height), xPos, yPos, displayImmediately, bannerRefId);
}

// The common body of the banner loads, for a named position or for coordinates. A slot holding a
// banner of the same size is moved and no advert is requested; one of another size is destroyed
// and loaded anew; an empty slot gets a queued request. Before start-up has finished, an empty
// slot just has its preload settings adjusted.
template <typename Position>
void AdMob_Manager::LoadBannerAt(const AdSize& adSize, Position position, bool displayImmediately, int bannerRefId) {
    // Picks the branches at compile time. It has to be if constexpr below, as position.x does not
    // compile for a named position, nor the assignment of a position for coordinates.
    constexpr bool custom = std::is_same_v<Position, IntVector2>;
    if (!enableAdMob || !CheckBannerSlot(bannerRefId, "LoadBannerAd")) return;
    DebugLog("LoadBannerAd(" + adSize.ToString() + ", " + PositionText(position) + ", " + TrueFalse(displayImmediately) +
             ", " + std::to_string(bannerRefId) + ")");
    auto s = static_cast<size_t>(bannerRefId);
    // One banner slot is active at a time, so asking to display another slot hides the rest first.
    if (displayImmediately && bannerRefId != activeBannerRefId) SetActiveBannerRefId(bannerRefId);
    bannerWantedVisible[s] = displayImmediately;
    // An explicit request to display cancels overlays that are still counted, so the banner does
    // not have to wait for their matching show calls.
    if (displayImmediately) bannerOverlayDepth = 0;
    bool smart = adSize.AdType() == AdSize::Type::SmartBanner;

    if (bannerIsLoading[s] || bannerIsReady[s] || bannerIsVisible[s]) {
        // Compared with the size that was asked for and not the one sent to the SDK, so a repeated
        // smart-banner request matches although an adaptive banner was created for it.
        if (bannerInMemorySizeSet[s] && bannerInMemorySize[s] == adSize) {
            if (!isAdMobInitialized) return;
            if constexpr (custom) {
                // The stored (x, y) stays as it was: the memory describes the view as it was made.
                DebugLog("Repositioning AdMob Banner to " + PositionText(position));
                InternalSetBannerPosition(bannerRefId, position.x, position.y);
            } else {
                // Remembered so that a retry or a later reload uses the new place instead of the
                // one the view was created with.
                if (!bannerInMemoryPositionSet[s] || bannerInMemoryPosition[s] != position ||
                    bannerInMemoryUseXYPosition[s]) {
                    bannerInMemoryPosition[s] = position;
                    bannerInMemoryPositionSet[s] = true;
                    bannerInMemoryUseXYPosition[s] = false;
                }
                DebugLog("Repositioning AdMob Banner to " + PositionText(position));
                if (adMobBanner[s]) adMobBanner[s]->SetPosition(position);
            }
            // Forced, because the caller has asked for the banner now whatever overlays were open.
            if (displayImmediately && !bannerIsVisible[s]) ShowBannerAd(bannerRefId, true);
            return;
        }
        if constexpr (!custom) {
            if (bannerInMemorySizeSet[s])
                DebugLog("Loaded banner size: " + std::to_string(bannerInMemorySize[s].Height()) + "x" +
                         std::to_string(bannerInMemorySize[s].Width()) + " does not match wanted: " +
                         std::to_string(adSize.Height()) + "x" + std::to_string(adSize.Width()));
            else
                DebugLog("Banner in memory size not set..");
        }
        // A view keeps the size it was created with, so another size needs a new one. The reload
        // takes a few frames and therefore runs as a coroutine.
        if constexpr (custom)
            StartCoroutine(ReloadBannerAd(adSize, position.x, position.y, displayImmediately, bannerRefId));
        else
            StartCoroutine(ReloadBannerAd(adSize, position, displayImmediately, bannerRefId));
        return;
    }
    if (isAdMobInitialized) {
        // Set before queueing so that a second call in the same frame takes the busy path above
        // and does not queue another request.
        bannerIsLoading[s] = true;
        Queue([this, adSize, position, bannerRefId] {
            if constexpr (custom)
                SendBannerAdLoadRequest(adSize, AdPosition::TopLeft, position.x, position.y, bannerRefId);
            else
                SendBannerAdLoadRequest(adSize, position, 0, 0, bannerRefId);
        });
        return;
    }
    // Before start-up a request only shapes the preload made at start-up.
    if (!smart)
        preloadBannerType[s] = BannerSizeType::NONE;
    else if constexpr (custom)
        preloadBannerPosition[s] = AdPosition::Top;
    else
        preloadBannerPosition[s] = position;
}

// Loads the slot again with the size and position of its last request, and does nothing if it has
// not had one.
void AdMob_Manager::LoadBannerAd(bool displayImmediately, bool forcedInternalCall, int bannerRefId) {
    if (!enableAdMob || !CheckBannerSlot(bannerRefId, "LoadBannerAd")) return;
    auto s = static_cast<size_t>(bannerRefId);
    if (!bannerInMemorySizeSet[s]) return;
    AdSize size = bannerInMemorySize[s];
    auto load = [&](bool display) {
        if (bannerInMemoryUseXYPosition[s])
            LoadBannerAd(size, bannerInMemoryPositionXY[s].x, bannerInMemoryPositionXY[s].y, display, bannerRefId);
        else
            LoadBannerAd(size, bannerInMemoryPosition[s], display, bannerRefId);
    };
    if (!forcedInternalCall) {
        load(displayImmediately);
        return;
    }
    // Loading with display false writes the wish as false, so the real one is put in afterwards.
    // Passing display straight on could lead back into ShowBannerAd, from where this call comes.
    load(false);
    bannerWantedVisible[s] = displayImmediately;
}

void AdMob_Manager::PreloadBannerAd() {
    for (int slot = 0; slot < totalBannerSlots; ++slot) {
        auto s = static_cast<size_t>(slot);
        if (preloadBannerType[s] == BannerSizeType::NONE) continue;
        // SMARTBANNER and any value not named here end up as a smart banner.
        AdSize size = preloadBannerType[s] == BannerSizeType::MEDIUMRECTANGLE ? AdSize::MediumRectangle()
                      : preloadBannerType[s] == BannerSizeType::LEADERBOARD   ? AdSize::Leaderboard()
                      : preloadBannerType[s] == BannerSizeType::BANNER        ? AdSize::Banner()
                                                                              : AdSize::SmartBanner();
        // A request made before start-up left its wish in bannerWantedVisible, so the preloaded
        // banner is shown if either that or the component's setting asks for it.
        LoadBannerAd(size, preloadBannerPosition[s], displayPreloadBannerImmediately[s] || bannerWantedVisible[s], slot);
    }
}

// Coordinates travel with TopLeft as the position, which the full version reads as the sign to use
// x and y.
void AdMob_Manager::SendBannerAdLoadRequest(const AdSize& adSize, int xPos, int yPos, int bannerRefId) {
    SendBannerAdLoadRequest(adSize, AdPosition::TopLeft, xPos, yPos, bannerRefId);
}

void AdMob_Manager::SendBannerAdLoadRequest(const AdSize& adSize, AdPosition adPosition, int bannerRefId) {
    SendBannerAdLoadRequest(adSize, adPosition, 0, 0, bannerRefId);
}

void AdMob_Manager::SendBannerAdLoadRequest(const AdSize& adSize, AdPosition adPosition, int xPos, int yPos,
                                            int bannerRefId) {
    // Runs from the queue and can be called directly, so the slot is tested here before any of the
    // arrays is indexed.
    if (bannerRefId < 0 || bannerRefId >= static_cast<int>(adMobBanner.size())) {
        Engine::Log::Error(std::to_string(bannerRefId) +
                           " is an invalid banner ad ref id, increase the size of the bannerId array to increase how "
                           "many banner ads can be loaded at once.");
        return;
    }
    auto s = static_cast<size_t>(bannerRefId);
    // Smart banners are requested as full-width anchored adaptive ones unless the legacy setting
    // is on. Other sizes go out as given.
    AdSize requested = adSize.AdType() == AdSize::Type::SmartBanner && !useLegacySmartBanners
                           ? AdSize::AnchoredAdaptive(AdSize::FullWidth)
                           : adSize;
    // The slot's old view goes first, so two views of one slot are not on the screen together.
    DestroyBannerNow(bannerRefId);
    PlatformAdData data = GetPlatformAdData();
    std::string unit = UnitIdAt(data.bannerFloorData, bannerRefId, bannerWantedFloorId, "banner");
    if (unit.empty()) {
        // Without an id nothing is requested, and a slot left as loading would not be requested
        // again.
        bannerIsLoading[s] = false;
        return;
    }
    // TopLeft doubles as the mark for coordinates. A plain TopLeft request takes this way too and,
    // with x and y at 0, lands in the same corner.
    bool custom = adPosition == AdPosition::TopLeft;
    std::shared_ptr<BannerView> view = custom ? AdsSdk().CreateBannerView(unit, requested, xPos, yPos)
                                              : AdsSdk().CreateBannerView(unit, requested, adPosition);
    // Stored before LoadAd is called, so holds() recognises the view however soon the SDK answers.
    adMobBanner[s] = view;
    Engine::Ref<AdMob_Manager> self(this);
    // The callbacks are stored in the view, and a shared pointer to it inside them would keep it
    // alive for good.
    std::weak_ptr<BannerView> weak = view;
    auto holds = [self, weak, s]() -> AdMob_Manager* {
        AdMob_Manager* m = self.Get();
        auto held = weak.lock();
        // Gives the manager while the slot still holds this view and null otherwise, so a late
        // answer for a replaced banner does not change the flags of its successor.
        return m != nullptr && held && s < m->adMobBanner.size() && m->adMobBanner[s] == held ? m : nullptr;
    };
    view->onBannerAdLoaded = [holds, bannerRefId] {
        if (AdMob_Manager* m = holds()) m->BannerAdLoaded(bannerRefId);
    };
    view->onBannerAdLoadFailed = [holds, bannerRefId](const LoadAdError& error) {
        if (AdMob_Manager* m = holds()) m->BannerAdFailedToLoad(error, bannerRefId);
    };
    view->LoadAd(GenerateAdRequest());
    // The view stays hidden while it loads; BannerAdLoaded decides from the current wish whether
    // it appears.
    view->Hide();
    bannerIsLoading[s] = true;
    bannerIsVisible[s] = false;
    bannerIsReady[s] = false;
    // Stores the size as requested by the caller, not the adaptive one, so that LoadBannerAt can
    // match a repeat of the request and a retry goes through the same conversion.
    bannerInMemorySize[s] = adSize;
    bannerInMemoryPosition[s] = adPosition;
    bannerInMemoryPositionXY[s] = IntVector2(xPos, yPos);
    bannerInMemorySizeSet[s] = true;
    bannerInMemoryPositionSet[s] = true;
    bannerInMemoryUseXYPosition[s] = custom;
}

// Replaces a banner by one of another size. The old view is destroyed from the queue, so some
// frames pass before the new load. DestroyBannerAd has cleared the flags by then, so LoadBannerAt
// finds a free slot. The parameters are values because a coroutine outlives references to its
// caller's variables.
Engine::Routine AdMob_Manager::ReloadBannerAd(AdSize adSize, AdPosition adPosition, bool displayImmediately,
                                              int bannerRefId) {
    DebugLog("Reloading banner ad..");
    // Also clears the wish to show, which the load at the end sets again from displayImmediately.
    DestroyBannerAd(bannerRefId, true);
    co_await Engine::WaitForFrames{BannerReloadFrames};
    LoadBannerAd(adSize, adPosition, displayImmediately, bannerRefId);
}

// The same steps for a banner placed by coordinates.
Engine::Routine AdMob_Manager::ReloadBannerAd(AdSize adSize, int xPos, int yPos, bool displayImmediately,
                                              int bannerRefId) {
    DebugLog("Reloading banner ad..");
    DestroyBannerAd(bannerRefId, true);
    co_await Engine::WaitForFrames{BannerReloadFrames};
    LoadBannerAd(adSize, xPos, yPos, displayImmediately, bannerRefId);
}

// Keeps to one banner at a time by hiding every other slot that is visible or wanted. These hides
// are not overlays, so the overlay count and the remembered state stay untouched.
void AdMob_Manager::SetActiveBannerRefId(int bannerRefId) {
    for (int slot = 0; slot < totalBannerSlots; ++slot) {
        auto s = static_cast<size_t>(slot);
        if (slot != bannerRefId && (bannerIsVisible[s] || bannerWantedVisible[s])) HideBannerAd(slot, false);
    }
    activeBannerRefId = bannerRefId;
}

// Shows the slot, or takes off one overlay. With two overlays over a visible banner the depth is 2
// and the remembered state true: the first unforced call lowers the depth to 1 and returns, the
// second brings it to 0 and shows the banner again.
void AdMob_Manager::ShowBannerAd(int bannerRefId, bool forceShow) {
    if (!enableAdMob || !CheckBannerSlot(bannerRefId, "ShowBannerAd")) return;
    DebugLog(std::string("ShowBannerAd(") + TrueFalse(forceShow) + ")");
    SetActiveBannerRefId(bannerRefId);
    auto s = static_cast<size_t>(activeBannerRefId);
    if (bannerOverlayDepth <= 0 || forceShow) {
        // A forced show drops all open overlays, so their later show calls find a depth of 0 and
        // act as plain shows.
        bannerOverlayDepth = 0;
        bannerWantedVisible[s] = true;
    } else {
        DebugLog("bannerOverlayDepth was " + std::to_string(bannerOverlayDepth));
        --bannerOverlayDepth;
        if (bannerOverlayDepth > 0) return;
        DebugLog("bannerOverlayDepth is now " + std::to_string(bannerOverlayDepth) +
                 " setting wanted visible state to " + TrueFalse(bannerPrevState));
        // The banner returns to what it was before the first overlay, so one that was hidden then
        // stays hidden.
        bannerWantedVisible[s] = bannerPrevState;
        DebugLog(std::string("Banner wanted set to prev state: ") + TrueFalse(bannerPrevState));
    }
    if (!bannerWantedVisible[s] || bannerIsVisible[s]) return;
    // Not loaded yet: the wish is recorded, so BannerAdLoaded shows the banner when it arrives. A
    // load is started if none is running.
    if (!bannerIsReady[s]) {
        if (!bannerIsLoading[s])
            LoadBannerAd(true, true, activeBannerRefId);
        else
            DebugLog("Banner already loading, now we wait..");
        return;
    }
    if (isAdMobInitialized) InternalShowBanner(activeBannerRefId);
}

// Hides one slot. As an overlay it also counts one level up, but for the active slot alone, as
// that is the one ShowBannerAd will restore.
void AdMob_Manager::HideBannerAd(int bannerRefId, bool isOverlay) {
    if (!CheckBannerSlot(bannerRefId, "HideBannerAd")) return;
    DebugLog("HideBannerAd(" + std::to_string(bannerRefId) + ", " + TrueFalse(isOverlay) + ")");
    auto s = static_cast<size_t>(bannerRefId);
    if (isOverlay && bannerRefId == activeBannerRefId) {
        // Remembered at the first level only. A second overlay finds the wish already cleared and
        // would store false, and the banner would not come back.
        if (bannerOverlayDepth == 0) bannerPrevState = bannerWantedVisible[s];
        ++bannerOverlayDepth;
    }
    DebugLog("bannerOverlayDepth is now " + std::to_string(bannerOverlayDepth));
    // Must be cleared before the view is hidden, because BannerAdHidden shows a banner again if it
    // is still wanted.
    bannerWantedVisible[s] = false;
    if (adMobBanner[s] && isAdMobInitialized) InternalHideBanner(bannerRefId);
    // Covers the cases where InternalHideBanner was skipped, such as a slot without a view.
    bannerIsVisible[s] = false;
}

// Hides the banners of every slot and counts a single overlay level, however many slots there are.
void AdMob_Manager::HideBannerAd(bool isOverlay) {
    if (!allocated) {
        Engine::Log::Info("Ads manager: HideBannerAd before the first frame is ignored");
        return;
    }
    DebugLog(std::string("HideBannerAd(") + TrueFalse(isOverlay) + ")");
    if (isOverlay) {
        // The active slot can lie outside the range, for instance with no banner slots at all, and
        // the vector is indexed unchecked. The remembered state is then false.
        bool activeValid = activeBannerRefId >= 0 && activeBannerRefId < totalBannerSlots;
        if (bannerOverlayDepth == 0)
            bannerPrevState = activeValid && bannerWantedVisible[static_cast<size_t>(activeBannerRefId)];
        ++bannerOverlayDepth;
    }
    DebugLog("bannerOverlayDepth is now " + std::to_string(bannerOverlayDepth));
    for (int slot = 0; slot < totalBannerSlots; ++slot) {
        auto s = static_cast<size_t>(slot);
        // Slots that are neither wanted nor visible are passed over, which saves them a needless
        // call to the view.
        if (!bannerWantedVisible[s] && !bannerIsVisible[s]) continue;
        bannerWantedVisible[s] = false;
        if (adMobBanner[s] && isAdMobInitialized) InternalHideBanner(slot);
        bannerIsVisible[s] = false;
    }
}

// Makes the slot active first, which hides the others, since the version below works on the active
// slot.
void AdMob_Manager::DestroyBannerAd(int bannerRefId, bool forceDestroy) {
    if (!CheckBannerSlot(bannerRefId, "DestroyBannerAd")) return;
    SetActiveBannerRefId(bannerRefId);
    DestroyBannerAd(forceDestroy);
}

// Without force this merely hides the banner and keeps its view for a later show. With force it
// clears the flags at once and queues the destruction.
void AdMob_Manager::DestroyBannerAd(bool forceDestroy) {
    if (!CheckBannerSlot(activeBannerRefId, "DestroyBannerAd")) return;
    DebugLog(std::string("DestroyBannerAd(") + TrueFalse(forceDestroy) + ")");
    auto s = static_cast<size_t>(activeBannerRefId);
    bool hasView = adMobBanner[s] != nullptr;
    // Without a view no callback can settle the flags any more, so they are cleared even when the
    // call is not forced.
    if (forceDestroy || !hasView)
        bannerWantedVisible[s] = bannerIsLoading[s] = bannerIsReady[s] = bannerIsVisible[s] = false;
    if (!hasView) return;
    if (!forceDestroy) {
        HideBannerAd(false);
        return;
    }
    if (isAdMobInitialized) {
        // Copied, because another slot may have become active by the time the queued action runs.
        int slot = activeBannerRefId;
        Queue([this, slot] { InternalDestroyBanner(slot); });
    }
}

// The caller has to check the slot. Emptying it after Destroy means a late callback from the old
// view no longer matches in holds() and is ignored.
void AdMob_Manager::DestroyBannerNow(int bannerRefId) {
    auto& view = adMobBanner[static_cast<size_t>(bannerRefId)];
    if (!view) return;
    view->Destroy();
    view.reset();
}

// The wish is tested once more before the view appears. No shown or hidden event of the view is
// subscribed to, so BannerAdVisible is called from here.
void AdMob_Manager::InternalShowBanner(int bannerRefId) {
    auto s = static_cast<size_t>(bannerRefId);
    if (s >= adMobBanner.size() || !adMobBanner[s] || !bannerWantedVisible[s]) return;
    adMobBanner[s]->Show();
    if (!bannerIsVisible[s]) BannerAdVisible(bannerRefId);
}

// The mirror of InternalShowBanner: reports through BannerAdHidden, and just once, as the visible
// flag is cleared there.
void AdMob_Manager::InternalHideBanner(int bannerRefId) {
    auto s = static_cast<size_t>(bannerRefId);
    if (s >= adMobBanner.size() || !adMobBanner[s]) return;
    adMobBanner[s]->Hide();
    if (bannerIsVisible[s]) BannerAdHidden(bannerRefId);
}

void AdMob_Manager::InternalDestroyBanner(int bannerRefId) {
    if (bannerRefId < 0 || bannerRefId >= static_cast<int>(adMobBanner.size())) return;
    DestroyBannerNow(bannerRefId);
}

// Moves the view without updating the remembered position, and does nothing for a slot without a
// view.
void AdMob_Manager::InternalSetBannerPosition(int bannerRefId, int xPos, int yPos) {
    if (bannerRefId < 0 || bannerRefId >= static_cast<int>(adMobBanner.size())) return;
    if (const auto& view = adMobBanner[static_cast<size_t>(bannerRefId)]) view->SetPosition(xPos, yPos);
}

// As for the full-screen kinds, a success sets the slot's pass count and the shared floor index
// back to 0, so the next load starts with the first id.
void AdMob_Manager::BannerAdLoaded(int bannerRefId) {
    if (!isAdMobInitialized || !CheckBannerSlot(bannerRefId, "a loaded banner")) return;
    DebugLog("Banner ad loaded");
    if (!hasLoadedAnyBanner) {
        Queue([this] { SendTimeToLoad("first_ban_load"); });
        hasLoadedAnyBanner = true;
    }
    auto s = static_cast<size_t>(bannerRefId);
    bannerIsReady[s] = true;
    bannerIsLoading[s] = false;
    bannerFloorGroupAttemptedRetries[s] = 0;
    bannerWantedFloorId = 0;
    Notify(OnBannerAdReady());
    // The view was hidden when it was requested, so it appears only if it is still wanted now.
    // Otherwise it stays loaded but hidden, ready for ShowBannerAd.
    if (bannerWantedVisible[s])
        ShowBannerAd(bannerRefId, false);
    else
        HideBannerAd(bannerRefId, false);
}

void AdMob_Manager::BannerAdFailedToLoad(const LoadAdError& error, int bannerRefId) {
    if (!isAdMobInitialized) return;
    // On desktop a failed banner is neither reported nor retried.
    if (Engine::Runtime::Get().device().Platform() == Engine::DevicePlatform::Desktop) return;
    if (!CheckBannerSlot(bannerRefId, "a failed banner")) return;
    DebugError("Failed to load banner ad! " + error.GetMessage());
    try {
        if (const auto* info = error.GetResponseInfo()) DebugError("Mediation Response: " + ResponseText(*info));
    } catch (const std::exception&) {
        // Some SDK builds cannot describe the response; the failure is reported all the same.
    }
    // The loading flag must be down before the retry, or LoadBannerAt would take the slot for
    // busy. The wish stays, so a later success still shows the banner.
    auto s = static_cast<size_t>(bannerRefId);
    bannerIsReady[s] = false;
    bannerIsLoading[s] = false;
    Notify<const LoadAdError&>(OnBannerAdFailedToLoad(), error);
    SendAdmobError("banner_load_failed_" + std::to_string(error.GetCode()));
    Queue([this, bannerRefId] { AttemptBannerAdRetry(bannerRefId); });
}

// The same limit as for the full-screen kinds, counted in full runs through the slot's ids.
void AdMob_Manager::AttemptBannerAdRetry(int bannerRefId) {
    if (!CheckBannerSlot(bannerRefId, "a retry")) return;
    if (!RetryAllowed(bannerFloorGroupAttemptedRetries[static_cast<size_t>(bannerRefId)])) return;
    StartCoroutine(RetryBannerAdLoad(bannerRefId));
}

// Waits longer with each full pass, then moves to the next id and repeats the last request. At 5
// seconds between retries, a slot with 2 completed passes waits 15.
Engine::Routine AdMob_Manager::RetryBannerAdLoad(int bannerRefId) {
    if (!enableAdMob || !isAdMobInitialized) co_return;
    auto s = static_cast<size_t>(bannerRefId);
    float delay = timeBetweenAdLoadRetry * static_cast<float>(bannerFloorGroupAttemptedRetries[s] + 1);
    if (delay > 0) {
        DebugLog("Waiting " + Shortest(delay) + " seconds to retry banner ad loading..");
        co_await Engine::WaitForSecondsRealtime(delay);
    }
    // The floor index is shared by all banner slots, while the number of ids and the pass count
    // belong to this slot.
    AdvanceFloor(bannerWantedFloorId, totalBannerFloors[s], bannerFloorGroupAttemptedRetries[s]);
    // Size, position and wish are read when the queue runs the action, so changes made during the
    // delay are used. A slot that has had no request is left alone.
    Queue([this, bannerRefId, s] {
        if (!bannerInMemorySizeSet[s] || !bannerInMemoryPositionSet[s]) return;
        if (bannerInMemoryUseXYPosition[s])
            LoadBannerAd(bannerInMemorySize[s], bannerInMemoryPositionXY[s].x, bannerInMemoryPositionXY[s].y,
                         bannerWantedVisible[s], bannerRefId);
        else
            LoadBannerAd(bannerInMemorySize[s], bannerInMemoryPosition[s], bannerWantedVisible[s], bannerRefId);
    });
}

// Records that the banner is on screen and tells the listeners. If the wish was withdrawn in the
// meantime, the banner is hidden again at once.
void AdMob_Manager::BannerAdVisible(int bannerRefId) {
    if (!isAdMobInitialized) return;
    DebugLog("Banner ad visible " + std::to_string(bannerRefId));
    auto s = static_cast<size_t>(bannerRefId);
    bannerIsVisible[s] = true;
    Notify(OnBannerAdShown());
    if (!bannerWantedVisible[s]) HideBannerAd(bannerRefId, false);
}

// The counterpart of BannerAdVisible. The two do not call each other endlessly, as HideBannerAd
// clears the wish before it hides the view.
void AdMob_Manager::BannerAdHidden(int bannerRefId) {
    if (!isAdMobInitialized) return;
    auto s = static_cast<size_t>(bannerRefId);
    bannerIsVisible[s] = false;
    Notify(OnBannerAdClosed());
    if (bannerWantedVisible[s]) ShowBannerAd(bannerRefId, false);
}

// ---------------------------------------------------------------------------------------------------------------
// Ad inspector

void AdMob_Manager::OpenAdInspector() {
    // Opens the inspector in test mode. Otherwise it saves the setting that Awake reads and asks
    // for a restart, since the test device ids are handed to the SDK during InitializeAdMob.
    if (!isAdMobInitialized) return;
    if (enableTestMode) {
        debugLogging = true;
        Queue([this] { DoOpenAdInspectorMainThread(); });
        return;
    }
    Engine::Runtime::Get().settings().SetInt("admob_test_mode", 1);
    ZumbrelCore::DisplayToastMessage("Test mode enabled, restart app to test ads and use ad inspector!", 10);
}

void AdMob_Manager::DoOpenAdInspectorMainThread() {
    // Captures nothing, so the answer can arrive after the manager has gone. An empty error means
    // success.
    AdsSdk().OpenAdInspector([](const std::optional<AdError>& error) {
        if (!error) {
            Engine::Log::Info("Ad inspector opened successfully!");
            return;
        }
        Engine::Log::Error("Failed to open ad inspector! (" + error->message + ")");
        ZumbrelCore::DisplayToastMessage("Failed to open ad inspector (" + error->message + ")", 5);
    });
}

// This enumeration and the next are the types of the two main preload settings registered further
// down.
AERO_ENUM(AdMob_Manager::BannerSizeType,
          {{"NONE", 0}, {"SMARTBANNER", 1}, {"BANNER", 2}, {"LEADERBOARD", 3}, {"MEDIUMRECTANGLE", 4}});
AERO_ENUM(Sdk::Ads::AdPosition, {{"Top", 0},
                                 {"Bottom", 1},
                                 {"TopLeft", 2},
                                 {"TopRight", 3},
                                 {"BottomLeft", 4},
                                 {"BottomRight", 5},
                                 {"Center", 6}});

// The three records nest: a list of ids makes a slot, lists of slots make a platform's data, and
// PlatformData holds one such set for each group of ids that GetActive can choose.
AERO_RECORD(AdMob_Manager::AdFloorIDs, "AdMob_Manager.AdFloorIDs") {
    t.Field("floorId", &AdMob_Manager::AdFloorIDs::floorId);
}

AERO_RECORD(AdMob_Manager::PlatformAdData, "AdMob_Manager.PlatformAdData") {
    t.Field("appId", &AdMob_Manager::PlatformAdData::appId);
    t.Field("interstitialFloorData", &AdMob_Manager::PlatformAdData::interstitialFloorData);
    t.Field("bannerFloorData", &AdMob_Manager::PlatformAdData::bannerFloorData);
    t.Field("rewardFloorData", &AdMob_Manager::PlatformAdData::rewardFloorData);
    t.Field("rewardedInterstitialFloorData", &AdMob_Manager::PlatformAdData::rewardedInterstitialFloorData);
    t.Field("tagForChildDirectedTreatment", &AdMob_Manager::PlatformAdData::tagForChildDirectedTreatment);
}

AERO_RECORD(AdMob_Manager::PlatformData, "AdMob_Manager.PlatformData") {
    t.Field("AndroidAdData", &AdMob_Manager::PlatformData::AndroidAdData);
    t.Field("ThirdPartyAndroidAdData", &AdMob_Manager::PlatformData::ThirdPartyAndroidAdData);
    t.Field("IosAdData", &AdMob_Manager::PlatformData::IosAdData);
}

// Registers the settings along with running state such as isAdMobInitialized, the active banner
// and the floor indices. The two operations at the end are reachable by name without a call from
// code.
AERO_TYPE(AdMob_Manager, "AdMob_Manager", Engine::Component) {
    t.Field("enableAdMob", &AdMob_Manager::enableAdMob);
    t.Field("debugLogging", &AdMob_Manager::debugLogging);
    t.Field("enableTestMode", &AdMob_Manager::enableTestMode);
    t.Field("testerMarker", &AdMob_Manager::testerMarker);
    t.Field("platformAdData", &AdMob_Manager::platformAdData);
    t.Field("adsConfiguration", &AdMob_Manager::adsConfiguration);
    t.Field("mainPreloadBannerType", &AdMob_Manager::mainPreloadBannerType);
    t.Field("mainDisplayPreloadBannerImmediately", &AdMob_Manager::mainDisplayPreloadBannerImmediately);
    t.Field("mainPreloadBannerPosition", &AdMob_Manager::mainPreloadBannerPosition);
    t.Field("useInterstitialWaitScreen", &AdMob_Manager::useInterstitialWaitScreen);
    t.Field("interstitialWaitScreen", &AdMob_Manager::interstitialWaitScreen);
    t.Field("interstitialWaitTime", &AdMob_Manager::interstitialWaitTime);
    t.Field("timeBetweenAdLoadRetry", &AdMob_Manager::timeBetweenAdLoadRetry);
    t.Field("maxAutomaticAdLoadRetries", &AdMob_Manager::maxAutomaticAdLoadRetries);
    t.Field("useLegacySmartBanners", &AdMob_Manager::useLegacySmartBanners);
    t.Field("hasAdMobInitializeBeenCalled", &AdMob_Manager::hasAdMobInitializeBeenCalled);
    t.Field("isAdMobInitialized", &AdMob_Manager::isAdMobInitialized);
    t.Field("isIntLoadingScreenActive", &AdMob_Manager::isIntLoadingScreenActive);
    t.Field("activeBannerRefId", &AdMob_Manager::activeBannerRefId);
    t.Field("bannerOverlayDepth", &AdMob_Manager::bannerOverlayDepth);
    t.Field("intWantedFloorId", &AdMob_Manager::intWantedFloorId);
    t.Field("rewardWantedFloorId", &AdMob_Manager::rewardWantedFloorId);
    t.Operation("InitializeAdMob", &AdMob_Manager::InitializeAdMob);
    t.Operation("OpenAdInspector", &AdMob_Manager::OpenAdInspector);
}
