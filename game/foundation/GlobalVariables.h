#pragma once
// Game-wide state that is not stored: shared references, the game clock, the game speed, the
// weak-device classification and the ad policy over the ads and cross-promotion managers.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/AircraftArraySO.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::Control {
class AircraftInput;
}

namespace Game::Core {

class GlobalVariables : public Foundation::SceneSingleton<GlobalVariables> {
public:
    // The game clock: scaled seconds since the program started.
    static float time();
    // The facts the weak-device check reads.
    struct DeviceFacts {
        std::string gpuName;
        int cpuMhz = 0;
        int memoryMb = 0;
        int hardwareTier = -1;
        bool instancing = true;
    };
    struct WeakDeviceResult {
        bool weak = false;
        bool veryLow = false;
    };
    static WeakDeviceResult ClassifyDevice(const DeviceFacts& facts);

    void Start() override;
    void Update() override;

    Engine::GameObject* cloudsLowerLayer();
    void SetTimeScale(float scale) { timeScale = scale; }
    bool isGamePaused() const;
    void SetIsInGame(bool inGame);
    bool GetIsInGame() const { return isInGame; }
    void ShowNextMissionPrompt();
    void TeleportPlayerToNextMission();
    void SkipCurrentMission();
    void TellPlayerToExitAircraft();
    // Waits `frame` frames, then calls `action` when it is set; the caller starts it.
    Engine::Routine ExecuteDelayed(std::function<void()> action, int frame);

    // Ad policy.
    void ShowCenterBanner();
    void HideCenterBanner();
    void ShowBottomBanner();
    void ShowTopBanner();
    void HideSmartBanner();
    void ShowInterstitialAd();
    void ShowInterstitialAdDelayed(int frameDelay);
    void RefreshAds();

    Engine::Ref<Foundation::Data::AircraftArraySO> aircraftsList;
    std::vector<Engine::Ref<Engine::GameObject>> airplanes;
    Engine::Ref<Game::Control::AircraftInput> missionAircraft;
    Engine::Ref<Game::Control::AircraftInput> sideMissionAircraft;
    std::vector<Engine::Ref<Engine::GameObject>> canvases;
    Engine::Ref<Engine::GameObject> _cloudsLowerLayer;
    float timeScale = 1;
    Engine::Ref<Engine::GameObject> deliveryAgencyMapMarker;
    Engine::Ref<Foundation::Events::IControllableEventChannel> OnControlObjectReceived;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftConnect;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftDisconnect;
    Engine::Ref<Engine::Component> newAirplanePrompt;
    Engine::Ref<Engine::GameObject> firstMissionPointer;
    Engine::Ref<Engine::Component> activeAircratSelectionSystem;
    bool isInGame = false;
    bool isFirstLaunch = false;
    bool veryLow = false;
    bool hasShownRatingThisSession = false;
    bool isPointerOverGO = false;
    float lastIntersTime = -999;

private:
    Engine::Routine ShowInterstitialAfter(int frameDelay);
    static float& Clock();
    // The reload after a closed interstitial, subscribed at the first show; it ends with this component.
    bool interstitialReloadHooked = false;
};

}  // namespace Game::Core

namespace Foundation {
using Game::Core::GlobalVariables;
}
