#include "game/ads/AdMob_Manager.h"

#include "engine/core/Log.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistry.h"

namespace {
Engine::Ref<AdMob_Manager>& Stored() {
    static Engine::Ref<AdMob_Manager> stored;
    static const bool registered = Engine::StaticsRegistry::Register([] { stored.Reset(); });
    (void)registered;
    return stored;
}
const char* Bool(bool b) { return b ? "true" : "false"; }
}  // namespace

AdMob_Manager* AdMob_Manager::instance() { return Stored().Get(); }

Engine::Event<>& AdMob_Manager::OnInterstitialAdClosed() {
    static Engine::Event<> closed;
    static const bool registered = Engine::StaticsRegistry::Register([] { closed.Clear(); });
    (void)registered;
    return closed;
}

void AdMob_Manager::Awake() {
    if (Stored() && Stored().Get() != this) {
        Engine::Object::Destroy(this);
        return;
    }
    Stored() = this;
}

void AdMob_Manager::HideBannerAd(int slot, bool overlay) {
    requests.push_back("HideBannerAd(" + std::to_string(slot) + ", " + Bool(overlay) + ")");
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

AERO_TYPE(AdMob_Manager, "AdMob_Manager", Engine::Component) {}
