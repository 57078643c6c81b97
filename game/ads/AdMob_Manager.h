#pragma once
// The ads manager: banner, interstitial and rewarded slots over ordered ad-unit lists.
// So far: its test mode, the platform data the consent flow reads, the SDK start-up the consent flow
// triggers, and the banner calls of the ad policy and the wait overlay, which record what was asked.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {
class DispatchQueue;
}
namespace Sdk::Ads {
class InitializationStatus;
}

class AdMob_Manager : public Engine::Component {
public:
    enum class BannerSizeType { NONE = 0, SMARTBANNER = 1, BANNER = 2, LEADERBOARD = 3, MEDIUMRECTANGLE = 4 };
    enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

    // One platform's configuration (the slot lists come with the full manager).
    struct PlatformAdData {
        std::string appId = "ca-app-pub-0000000000000000~0000000000";
        bool tagForChildDirectedTreatment = false;
    };
    struct PlatformData {
        PlatformAdData AndroidAdData;
        PlatformAdData ThirdPartyAndroidAdData;
        PlatformAdData IosAdData;
        // The running platform's data; none on a platform without ads.
        const PlatformAdData* GetActive() const;
    };

    // The first manager created; null when none is loaded.
    static AdMob_Manager* instance();
    static Engine::Event<>& OnInterstitialAdClosed();
    static Engine::Event<>& OnAdMobReady();

    void Awake() override;

    // Start-up of the SDK; the consent flow calls it once when it ends.
    void InitializeAdMob();
    // The SDK's start-up answer, from any thread: it only hands the status to the game thread.
    void OnInitializationFinished(std::shared_ptr<Sdk::Ads::InitializationStatus> status);
    void AdMobInitializedMainThread(std::shared_ptr<Sdk::Ads::InitializationStatus> status);
    Engine::Routine DelayedInitialisationCompletion(std::shared_ptr<Sdk::Ads::InitializationStatus> status);
    // This device's SDK test-device id, or empty (with an error line) when it cannot be read.
    std::string GetTestDeviceId();
    bool IsTaggedForChildDirectedTreatment();
    // The active platform data: asked afresh until the store has initialised, then kept.
    PlatformAdData GetPlatformAdData();

    void HideBannerAd(int slot, bool overlay);
    // Every slot; as an overlay it counts one overlay level.
    void HideBannerAd(bool overlay);
    // Without force, ends one overlay level.
    void ShowBannerAd(int slot, bool forceShow);
    void LoadBannerAd(BannerSizeType size, AdPosition position, bool displayImmediately, int slot);
    void ShowInterstitialAd(bool useWaitScreen, int interstitialRefId);
    void LoadInterstitialAd(bool displayImmediately, bool useWaitScreen);

    // Configuration.
    bool enableAdMob = true;
    bool debugLogging = false;
    bool enableTestMode = false;
    // A device whose name contains this runs in test mode.
    std::string testerMarker = "d4azavedozu";
    PlatformData platformAdData;

    // State.
    bool hasAdMobInitializeBeenCalled = false;
    bool isAdMobInitialized = false;
    int activeBannerRefId = 0;
    // Per banner slot: a caller wants it on screen.
    std::vector<bool> bannerWantedVisible;

    // What was asked, in order ("HideBannerAd(1, false)" ...), for the logs and for tests.
    std::vector<std::string> requests;

private:
    void DebugLog(const std::string& text) const;
    // Captured when the start-up is asked for, so the SDK's thread never reads the authored flag.
    std::atomic<bool> enabledAtInitialise{false};
    Engine::Ref<AdMob_Manager> selfRef;
    std::atomic<Engine::DispatchQueue*> gameQueue{nullptr};
    bool platformDataCached = false;
    PlatformAdData cachedPlatformDataRef;
};
