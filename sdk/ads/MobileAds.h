#pragma once
// Stand-in for the mobile-ads SDK with mediation: start-up, request configuration, adapters' consent,
// full-screen adverts, banner views and the ad inspector, answering as its script says.
//
// Start-up answers on a thread of its own; other answers and advert events come on the game thread at the
// next drain while "raise ad events on the main thread" is on, and on a thread of their own while it is off.
// The operations are called on the game thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/StandIn.h"
#include "sdk/ads/AdSize.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/AdsScript.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/FullScreenAd.h"
#include "sdk/ads/InitializationStatus.h"

namespace Engine {
class Runtime;
}

namespace Sdk::Ads {

class MobileAds : public StandIn {
public:
    using InitCallback = std::function<void(std::shared_ptr<InitializationStatus> status)>;
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, const std::optional<LoadAdError>& error)>;
    using InspectorCallback = std::function<void(const std::optional<AdError>& error)>;

    explicit MobileAds(Engine::Runtime& runtime);

    // The current runtime's SDK (game thread).
    static MobileAds& Get();

    // Set-up.
    void SetRaiseAdEventsOnMainThread(bool on);
    bool RaiseAdEventsOnMainThread() const { return eventsOnMainThread; }
    void SetiOSAppPauseOnBackground(bool pause);
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    const RequestConfiguration& GetRequestConfiguration() const { return requestConfiguration; }
    // Answers each call once, on the SDK's thread.
    void Initialize(InitCallback onComplete);

    // Full-screen adverts: exactly one answer per load, the advert or an error.
    void LoadInterstitialAd(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded);
    void LoadRewardedAd(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded);
    void LoadRewardedInterstitialAd(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded);

    // Banner views, loaded on request.
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, const AdSize& size, AdPosition position);
    // At (x, y) in dp from the top-left corner.
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, const AdSize& size, int x, int y);

    // Consent of the mediation adapters, sent with every later load.
    void SetChartboostGdprConsent(ChartboostGdpr consent);
    void SetChartboostCcpaConsent(ChartboostCcpa consent);
    void SetSecondNetworkConsentMetaData(const std::string& key, bool value);

    void OpenAdInspector(InspectorCallback onClosed);

    // Script (tests and the device profile).
    AdsScript script;
    static bool ReadProfile(const Engine::JsonValue& json, AdsScript& into, std::string& error);
    // What was asked, for tests.
    int LoadCount(const std::string& unitId) const;
    struct LoadRecord {
        std::string kind;
        std::string unitId;
        Engine::JsonValue consent;
    };
    const std::vector<LoadRecord>& Loads() const { return loads; }
    int InitializeCount() const { return initializeCount; }
    // Adverts and banner views made and neither destroyed nor let go of.
    int LiveObjects();

    // What the player sees: banners on screen in the order they were made, and the full-screen advert that is
    // open, if any.
    std::vector<std::shared_ptr<BannerView>> BannersOnScreen();
    std::shared_ptr<FullScreenAd> OpenAdvert();
    // The player's close button on the open advert: closes it now, whatever its script's close timing
    // (except never); false when nothing is open.
    bool CloseOpenAdvert();

    void BeginFrame() override;

private:
    friend class FullScreenAd;
    friend class BannerView;
    Delivery EventDelivery() const { return eventsOnMainThread ? Delivery::GameThread : Delivery::Worker; }
    Engine::JsonValue ConsentSnapshot() const;
    void Load(FullScreenAd::Kind kind, const std::string& unitId, LoadCallback onLoaded);
    void LoadBanner(const std::shared_ptr<BannerView>& view);
    void ReportUseAfterDestroy(const std::string& what, const std::string& call);

    struct AdapterChange {
        std::weak_ptr<InitializationStatus> status;
        std::string adapter;
        int64_t dueFrame = 0;
    };

    bool eventsOnMainThread = false;
    RequestConfiguration requestConfiguration;
    std::optional<ChartboostGdpr> chartboostGdpr;
    std::optional<ChartboostCcpa> chartboostCcpa;
    std::map<std::string, bool> secondNetworkConsent;
    std::map<std::string, int> loadCounts;
    std::vector<LoadRecord> loads;
    std::vector<AdapterChange> adapterChanges;
    std::vector<std::weak_ptr<FullScreenAd>> madeAdverts;
    std::vector<std::weak_ptr<BannerView>> madeViews;
    int initializeCount = 0;
    int nextAdId = 1;
};

}  // namespace Sdk::Ads
