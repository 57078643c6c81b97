/*
 * Runs the game clock, classifies the device at start and decides when ads may appear. Start
 * gathers the device facts, has ClassifyDevice judge them and puts a weak device on graphics tier
 * 1. Update advances the clock and notes whether the pointer is over the UI. The ad methods look
 * up their managers on each call and do nothing when the one they need is absent. The three
 * mission methods pass straight on to PlayerLocationManager.
 */
#include "game/foundation/GlobalVariables.h"

#include <regex>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdMob_Manager.h"
#include "game/ads/ExampleDynamicBannerPositioning.h"
#include "game/aircraft/AircraftInput.h"
#include "game/crosspromo/IAS_Manager.h"
#include "game/foundation/GraphicsManager.h"
#include "game/foundation/SaveData.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerLocationManager.h"
#include "game/services/PersonalisationManagerInteraction.h"
#include "game/ui/MenuInterface.h"

namespace Game::Core {
using namespace Foundation;

namespace {
// An empty type that keys the clock's slot; being local to this file, it cannot be named by other
// code.
struct ClockTag {};
}  // namespace

// Returns a reference so that Update can add to the clock, while the public time() hands out a
// copy.
float& GlobalVariables::Clock() { return Engine::RuntimeStatic<float, ClockTag>(); }

float GlobalVariables::time() { return Clock(); }

GlobalVariables::WeakDeviceResult GlobalVariables::ClassifyDevice(const DeviceFacts& facts) {
    // Matches a three-digit model starting with 3, with or without the trademark sign: "Adreno
    // (TM) 330" and "adreno 306" match, "Adreno (TM) 530" does not. Being static, the pattern is
    // compiled once.
    static const std::regex adrenoPattern(R"(adreno\s+\(?(TM)?\)?\s*3\d{2}\b)", std::regex::icase);
    bool adreno3xx = std::regex_search(facts.gpuName, adrenoPattern);
    // A clock speed of 1 to 1799 MHz settles it; at 0 or from 1800 up, memory decides. So 2000 MHz
    // with 1400 MB is low-end, with 1500 MB it is not.
    bool lowEnd = facts.cpuMhz > 0 && facts.cpuMhz < 1800 ? true : facts.memoryMb < 1500;
    // Only tier 0 counts here; the default of -1 does not.
    bool hardware = facts.hardwareTier == 0 || !facts.instancing;
    WeakDeviceResult result;
    result.weak = adreno3xx || lowEnd || hardware;
    // Low speed or memory alone makes a device weak but not very low: 1600 MHz on tier 1 with
    // instancing gives weak only.
    result.veryLow = adreno3xx || hardware;
    return result;
}

void GlobalVariables::Start() {
    Engine::DeviceInfo& device = Engine::Runtime::Get().device();
    DeviceFacts facts;
    facts.gpuName = device.GpuName();
    facts.cpuMhz = device.CpuMhz();
    facts.memoryMb = device.MemoryMb();
    facts.hardwareTier = device.GraphicsTier();
    facts.instancing = device.SupportsInstancing();
    WeakDeviceResult result = ClassifyDevice(facts);
    auto save = SaveData::instance();
    // This runs at every Start, so on a weak device a higher tier stored earlier goes back to 1.
    // Other devices keep their stored tier.
    if (result.weak) {
        save->SetGraphicsTier(1);
        // Going through the manager also raises its tier event and refreshes the options slider.
        GraphicsManager::Instance()->SetGraphics(1);
        if (result.veryLow) veryLow = true;
        Engine::Log::Info(std::string("Weak device: graphics tier 1") + (veryLow ? ", very low" : ""));
    }
    // Read before the stored flag is cleared; the other way round, no session would count as the
    // first.
    isFirstLaunch = save->isFirstLaunch();
    save->SetIsFirstLaunch(false);
}

void GlobalVariables::Update() {
    Clock() += Engine::Time::deltaTime();
    Engine::UISystem* ui = Engine::UISystem::Current();
    // Without a UI system the pointer counts as being over nothing.
    isPointerOverGO = ui != nullptr && ui->IsPointerOverUI(-1);
}

Engine::GameObject* GlobalVariables::cloudsLowerLayer() {
    // The tag search runs only while the reference is empty, and its result is kept. If nothing is
    // found, the next call searches again.
    if (!_cloudsLowerLayer) _cloudsLowerLayer = Engine::GameObject::FindWithTag("Clouds");
    return _cloudsLowerLayer.Get();
}

bool GlobalVariables::isGamePaused() const {
    auto* menu = Game::UI::MenuInterface::FindInstance();
    // No menu means not paused.
    return menu != nullptr && menu->isGamePaused;
}

void GlobalVariables::SetIsInGame(bool inGame) {
    // Tests the state before the change: the banners go when the game is left, and also on a
    // repeated true, but not on the first entry.
    if (isInGame) {
        HideSmartBanner();
        HideCenterBanner();
    }
    isInGame = inGame;
}

void GlobalVariables::ShowNextMissionPrompt() { Game::Systems::PlayerLocationManager::Instance()->ShowNextMissionPrompt(); }
void GlobalVariables::TeleportPlayerToNextMission() { Game::Systems::PlayerLocationManager::Instance()->TeleportPlayerToNextMission(); }
void GlobalVariables::SkipCurrentMission() { Game::Systems::PlayerLocationManager::Instance()->SkipCurrentMission(); }

void GlobalVariables::TellPlayerToExitAircraft() {
    // Does nothing when there is no tagged player or it has no CharacterMovement.
    Engine::GameObject* player = Engine::GameObject::FindWithTag("Player");
    if (player == nullptr) return;
    if (auto* movement = player->GetComponent<Game::Core::CharacterMovement>()) movement->ExitVehicle();
}

// The action is taken by value, so it lives in the coroutine's frame across the wait; a reference
// could outlive the caller's object.
Engine::Routine GlobalVariables::ExecuteDelayed(std::function<void()> action, int frame) {
    co_await Engine::WaitForFrames{frame};
    if (action) action();
}

namespace {
// An absent consent manager counts as no screen showing.
bool ConsentScreenShowing() {
    auto* consent = PersonalisationManagerInteraction::FindInstance();
    return consent != nullptr && consent->isInPersonalizationScreen;
}
}  // namespace

void GlobalVariables::ShowCenterBanner() {
    if (ConsentScreenShowing()) return;
    if (auto* layout = ExampleDynamicBannerPositioning::FindInstance()) layout->UpdateBannerScaling(true);
}

void GlobalVariables::HideCenterBanner() {
    if (AdMob_Manager* ads = AdMob_Manager::instance()) ads->HideBannerAd(1, false);
}

// Unlike the center banner, the request goes out even during the consent screen; only the third
// argument changes then. The top banner works the same way.
void GlobalVariables::ShowBottomBanner() {
    if (AdMob_Manager* ads = AdMob_Manager::instance())
        ads->LoadBannerAd(Sdk::Ads::AdSize::SmartBanner(), AdMob_Manager::AdPosition::Bottom, !ConsentScreenShowing(), 0);
}

void GlobalVariables::ShowTopBanner() {
    if (AdMob_Manager* ads = AdMob_Manager::instance())
        ads->LoadBannerAd(Sdk::Ads::AdSize::SmartBanner(), AdMob_Manager::AdPosition::Top, !ConsentScreenShowing(), 0);
}

void GlobalVariables::HideSmartBanner() {
    if (AdMob_Manager* ads = AdMob_Manager::instance()) ads->HideBannerAd(0, false);
}

void GlobalVariables::ShowInterstitialAd() {
    auto* consent = PersonalisationManagerInteraction::FindInstance();
    // No interstitial before the player has continued from the consent step; a missing consent
    // manager blocks it too.
    if (consent == nullptr || !consent->isContinueToGameCalled) return;
    float now = static_cast<float>(Engine::Time::realtimeSinceStartup());
    // The start value of -999 lets the first request pass: at 5 s the difference is 1004. After a
    // request at 100 s, the next one passes only after 190 s.
    if (!(now - lastIntersTime > 90.0f)) return;
    HideCenterBanner();
    // The interval counts from this request, even if no ads manager is found below.
    lastIntersTime = now;
    AdMob_Manager* ads = AdMob_Manager::instance();
    if (ads == nullptr) return;
    ads->ShowInterstitialAd(true, 0);
    // One reload callback, kept while this component lives.
    if (!interstitialReloadHooked) {
        // Without this flag each further show would add a callback, and one closed ad would start
        // several loads.
        interstitialReloadHooked = true;
        AdMob_Manager::OnInterstitialAdClosed().Subscribe(this, [] {
            if (AdMob_Manager* manager = AdMob_Manager::instance()) manager->LoadInterstitialAd(false, true);
        });
    }
}

void GlobalVariables::ShowInterstitialAdDelayed(int frameDelay) { StartCoroutine(ShowInterstitialAfter(frameDelay)); }

Engine::Routine GlobalVariables::ShowInterstitialAfter(int frameDelay) {
    co_await Engine::WaitForFrames{frameDelay};
    // Consent and the 90 s interval are checked here, after the wait, not when the delayed call
    // was made.
    ShowInterstitialAd();
}

void GlobalVariables::RefreshAds() {
    if (IAS_Manager* promo = IAS_Manager::instance()) promo->RefreshBanners(IASAdSize::Square, false);
}

}  // namespace Game::Core

using Game::Core::GlobalVariables;
// State such as isInGame, veryLow and lastIntersTime is not registered here and begins at its
// in-class default.
AERO_TYPE(Game::Core::GlobalVariables, "Game.Core.GlobalVariables", Engine::Component) {
    t.Field("aircraftsList", &GlobalVariables::aircraftsList);
    t.Field("airplanes", &GlobalVariables::airplanes);
    t.Field("missionAircraft", &GlobalVariables::missionAircraft);
    t.Field("sideMissionAircraft", &GlobalVariables::sideMissionAircraft);
    t.Field("canvases", &GlobalVariables::canvases);
    t.Field("_cloudsLowerLayer", &GlobalVariables::_cloudsLowerLayer);
    t.Field("timeScale", &GlobalVariables::timeScale);
    t.Field("deliveryAgencyMapMarker", &GlobalVariables::deliveryAgencyMapMarker);
    t.Field("OnControlObjectReceived", &GlobalVariables::OnControlObjectReceived);
    t.Field("OnAircraftConnect", &GlobalVariables::OnAircraftConnect);
    t.Field("OnAircraftDisconnect", &GlobalVariables::OnAircraftDisconnect);
    t.Field("newAirplanePrompt", &GlobalVariables::newAirplanePrompt);
    t.Field("firstMissionPointer", &GlobalVariables::firstMissionPointer);
    t.Operation("ShowBottomBanner", &GlobalVariables::ShowBottomBanner);
    t.Operation("ShowTopBanner", &GlobalVariables::ShowTopBanner);
    t.Operation("HideSmartBanner", &GlobalVariables::HideSmartBanner);
    t.Operation("ShowCenterBanner", &GlobalVariables::ShowCenterBanner);
    t.Operation("HideCenterBanner", &GlobalVariables::HideCenterBanner);
    t.Operation("ShowInterstitialAd", &GlobalVariables::ShowInterstitialAd);
    t.Operation("ShowInterstitialAdDelayed", &GlobalVariables::ShowInterstitialAdDelayed);
    t.Operation("RefreshAds", &GlobalVariables::RefreshAds);
    t.Operation("SkipCurrentMission", &GlobalVariables::SkipCurrentMission);
    t.Operation("TeleportPlayerToNextMission", &GlobalVariables::TeleportPlayerToNextMission);
    t.Operation("ShowNextMissionPrompt", &GlobalVariables::ShowNextMissionPrompt);
    t.Operation("TellPlayerToExitAircraft", &GlobalVariables::TellPlayerToExitAircraft);
    t.Operation("SetTimeScale", &GlobalVariables::SetTimeScale);
}
