#include "game/ads/AdMob_Manager.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "game/services/CrossPlatformManager.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "sdk/ads/MobileAds.h"

using Sdk::Ads::InitializationStatus;

namespace {

struct ClosedTag {};
struct ReadyTag {};

Engine::Ref<AdMob_Manager>& Stored() { return Engine::RuntimeStatic<Engine::Ref<AdMob_Manager>>(); }
const char* Bool(bool b) { return b ? "true" : "false"; }

// Runs on the SDK's thread: nothing but the hand-over to the game thread.
void HandOverStatus(const Engine::Ref<AdMob_Manager>& target, Engine::DispatchQueue* queue, bool enabled,
                    std::shared_ptr<InitializationStatus> status) {
    if (!enabled || queue == nullptr) return;
    queue->Enqueue([target, status] {
        if (AdMob_Manager* manager = target.Get()) manager->AdMobInitializedMainThread(status);
    });
}

void SendTimeToLoad(const std::string& dimension) {
    FirebaseAnalyticsManager::LogEvent(ZumbrelEventCategory::ZumbrelScripts::ADMOB_TTL().ToString(), dimension,
                                       Engine::Time::realtimeSinceStartup());
}
}  // namespace

AdMob_Manager* AdMob_Manager::instance() { return Stored().Get(); }

Engine::Event<>& AdMob_Manager::OnInterstitialAdClosed() { return Engine::RuntimeStatic<Engine::Event<>, ClosedTag>(); }

Engine::Event<>& AdMob_Manager::OnAdMobReady() { return Engine::RuntimeStatic<Engine::Event<>, ReadyTag>(); }

void AdMob_Manager::Awake() {
    if (Stored() && Stored().Get() != this) {
        Engine::Object::Destroy(this);
        return;
    }
    Stored() = this;
    Engine::Runtime& rt = Engine::Runtime::Get();
    bool stored = rt.settings().GetInt("admob_test_mode", 0) == 1;
    bool tester = !testerMarker.empty() && rt.device().DeviceName().find(testerMarker) != std::string::npos;
    if (stored || tester) debugLogging = enableTestMode = true;
}

void AdMob_Manager::DebugLog(const std::string& text) const {
    if (debugLogging) Engine::Log::Info("AdMob Debug - " + text);
}

const AdMob_Manager::PlatformAdData* AdMob_Manager::PlatformData::GetActive() const {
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

AdMob_Manager::PlatformAdData AdMob_Manager::GetPlatformAdData() {
    if (platformDataCached) return cachedPlatformDataRef;
    const PlatformAdData* active = platformAdData.GetActive();
    PlatformAdData data = active != nullptr ? *active : PlatformAdData{};
    CrossPlatformManager* store = CrossPlatformManager::instance();
    if (store != nullptr && store->hasInitialized()) {
        cachedPlatformDataRef = data;
        platformDataCached = true;
    }
    return data;
}

bool AdMob_Manager::IsTaggedForChildDirectedTreatment() { return GetPlatformAdData().tagForChildDirectedTreatment; }

std::string AdMob_Manager::GetTestDeviceId() {
    // The Android id is read through the device's Java side, which this build does not have.
    Engine::Log::Error("Failed to get admob device test id: no Java side on this platform");
    return {};
}

void AdMob_Manager::InitializeAdMob() {
    if (!enableAdMob) {
        Engine::Log::Info("AdMob is not enabled, no adverts will be triggered!");
        return;
    }
    hasAdMobInitializeBeenCalled = true;
    PlatformAdData data = GetPlatformAdData();
    DebugLog("App ID: " + data.appId);
    DebugLog(std::string("Child Directed Treatment: ") + (data.tagForChildDirectedTreatment ? "True" : "False"));

    Engine::Runtime& rt = Engine::Runtime::Get();
    enabledAtInitialise = true;
    selfRef = this;
    gameQueue = &rt.dispatch();

    Sdk::Ads::MobileAds& sdk = Sdk::Ads::MobileAds::Get();
    sdk.SetRaiseAdEventsOnMainThread(true);
    sdk.SetiOSAppPauseOnBackground(true);
    Sdk::Ads::RequestConfiguration configuration;
    if (enableTestMode) configuration.testDeviceIds = {"SIMULATOR", GetTestDeviceId()};
    Sdk::Ads::Tag tag = data.tagForChildDirectedTreatment ? Sdk::Ads::Tag::True : Sdk::Ads::Tag::False;
    configuration.tagForChildDirectedTreatment = tag;
    configuration.tagForUnderAgeOfConsent = tag;
    sdk.SetRequestConfiguration(configuration);
    Engine::Ref<AdMob_Manager> target(this);
    Engine::DispatchQueue* queue = &rt.dispatch();
    sdk.Initialize([target, queue](std::shared_ptr<InitializationStatus> status) {
        HandOverStatus(target, queue, true, std::move(status));
    });
}

void AdMob_Manager::OnInitializationFinished(std::shared_ptr<InitializationStatus> status) {
    HandOverStatus(selfRef, gameQueue.load(), enabledAtInitialise.load(), std::move(status));
}

void AdMob_Manager::AdMobInitializedMainThread(std::shared_ptr<InitializationStatus> status) {
    SendTimeToLoad("init_partial");
    StartCoroutine(DelayedInitialisationCompletion(std::move(status)));
}

Engine::Routine AdMob_Manager::DelayedInitialisationCompletion(std::shared_ptr<InitializationStatus> status) {
    DebugLog("AdMob Initialization Complete!");
    if (status) {
        for (const auto& [name, first] : status->AdapterStatusMap()) {
            DebugLog("=======================================");
            DebugLog("AdMob Adapter: " + name);
            DebugLog(first.description);
            // An init-capture, as clang 14 cannot capture a structured binding itself.
            auto stateOf = [&status, &adapter = name] {
                for (const auto& [n, s] : status->AdapterStatusMap())
                    if (n == adapter) return s.initializationState;
                return Sdk::Ads::AdapterState::NotReady;
            };
            int frames = 0;
            while (stateOf() == Sdk::Ads::AdapterState::NotReady && frames < 5) {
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
    isAdMobInitialized = true;
    Engine::Runtime::Get().dispatch().Enqueue([] { SendTimeToLoad("init_full"); });
    OnAdMobReady().Raise();
}

void AdMob_Manager::HideBannerAd(int slot, bool overlay) {
    requests.push_back("HideBannerAd(" + std::to_string(slot) + ", " + Bool(overlay) + ")");
}

void AdMob_Manager::HideBannerAd(bool overlay) {
    requests.push_back("HideBannerAd(" + std::string(Bool(overlay)) + ")");
}

void AdMob_Manager::ShowBannerAd(int slot, bool forceShow) {
    requests.push_back("ShowBannerAd(" + std::to_string(slot) + ", " + Bool(forceShow) + ")");
}

void AdMob_Manager::LoadBannerAd(BannerSizeType size, AdPosition position, bool displayImmediately, int slot) {
    requests.push_back("LoadBannerAd(" + std::to_string(static_cast<int>(size)) + ", " + std::to_string(static_cast<int>(position)) +
                       ", " + Bool(displayImmediately) + ", " + std::to_string(slot) + ")");
}

void AdMob_Manager::ShowInterstitialAd(bool useWaitScreen, int interstitialRefId) {
    requests.push_back("ShowInterstitialAd(" + std::string(Bool(useWaitScreen)) + ", " + std::to_string(interstitialRefId) + ")");
}

void AdMob_Manager::LoadInterstitialAd(bool displayImmediately, bool useWaitScreen) {
    requests.push_back("LoadInterstitialAd(" + std::string(Bool(displayImmediately)) + ", " + Bool(useWaitScreen) + ")");
}

AERO_RECORD(AdMob_Manager::PlatformAdData, "AdMob_Manager.PlatformAdData") {
    t.Field("appId", &AdMob_Manager::PlatformAdData::appId);
    t.Field("tagForChildDirectedTreatment", &AdMob_Manager::PlatformAdData::tagForChildDirectedTreatment);
}

AERO_RECORD(AdMob_Manager::PlatformData, "AdMob_Manager.PlatformData") {
    t.Field("AndroidAdData", &AdMob_Manager::PlatformData::AndroidAdData);
    t.Field("ThirdPartyAndroidAdData", &AdMob_Manager::PlatformData::ThirdPartyAndroidAdData);
    t.Field("IosAdData", &AdMob_Manager::PlatformData::IosAdData);
}

AERO_TYPE(AdMob_Manager, "AdMob_Manager", Engine::Component) {
    t.Field("enableAdMob", &AdMob_Manager::enableAdMob);
    t.Field("debugLogging", &AdMob_Manager::debugLogging);
    t.Field("enableTestMode", &AdMob_Manager::enableTestMode);
    t.Field("testerMarker", &AdMob_Manager::testerMarker);
    t.Field("platformAdData", &AdMob_Manager::platformAdData);
    t.Operation("InitializeAdMob", &AdMob_Manager::InitializeAdMob);
}
