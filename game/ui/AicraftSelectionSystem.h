#pragma once
// One aircraft selection point: keeps its default aircraft standing on the spot while the camera is near, and
// while open lets the pilot browse the catalogue by category, preview, buy or unlock an aircraft and board it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/foundation/Aircraft.h"
#include "game/foundation/AircraftArraySO.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/OnVisiblityChangedBroadcaster.h"
#include "game/ui/AircraftCategoryOption.h"
#include "game/ui/AircraftSelectOption.h"

namespace Game::Control {
class CameraRotator;
}
namespace Game::Input {
class InputReader;
}

namespace Game::UI {

class AicraftSelectionSystem : public Engine::Component {
public:
    static constexpr const char* planes = "Planes";
    // Rule distances (3D, world units).
    static constexpr float LeftBehindDistance = 100;
    static constexpr float RemoveDistance = 300;
    static constexpr float SpawnDistance = 250;
    // Where a land point places the pilot: this far ahead of it and to its left.
    static constexpr float PilotOffset = 11;

    // Some point's screen is open; every read raises OnAircraftSelectionStateChanged.
    static bool isAircraftSelectionActive();
    static Engine::Event<>& OnAircraftSelectionStateChanged();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnTriggered(Engine::GameObject* zone);
    void EnableAircraftSelection();
    void DisableAircraftSelection();
    void SetOptions(AircraftCategory category);
    void SelectAircraftCategory();
    void InstantiateAirplane(const Foundation::Data::Aircraft& plane);
    void UpdateActivePlaneLockedButtons();
    void BuyPlane();
    void BuyPlaneStar();
    void TellPlayerToEnterAircraft();
    void NextAirplane();
    void PreviousAirplane();
    void UIExit();
    // Pre-selects an entry over the next frames, once the screen has opened.
    void SelectOption(const Foundation::Data::Aircraft& plane);
    bool IsAirplaneAvailable(const Foundation::Data::Aircraft& plane) const;
    void CreateDefaultAirplane();
    void ClearAirplane() { aircraft.Reset(); }
    void EnableFreeFlightButton();
    void UnRegisterFreeFlightFromPlayer();

    const std::vector<Foundation::Data::Aircraft>& aircrafts() const;
    // Called when the player leaves the screen with its back button.
    std::function<void()> OnExit;

    Engine::Ref<AircraftSelectOption> selectOption;
    Engine::Ref<AircraftSelectOption> selectOptionRecommended;
    int defaultAircraft = 0;
    bool isOnWater = false;
    Engine::Ref<Engine::GameObject> dockPos;
    Engine::Ref<Engine::GameObject> camera;
    Engine::Ref<Game::Control::CameraRotator> camRotator;
    Engine::Ref<Foundation::OnVisiblityChangedBroadcaster> mesh;
    std::vector<int> selectableAirplanes;
    std::vector<int> recommendedAirplanes;
    std::vector<int> unlockedAirplanes;
    std::vector<int> unavailableAirplanes;
    std::vector<std::string> unavailableAirplanesReasons;
    Engine::Ref<Foundation::Data::AircraftArraySO> aircraftsList;
    std::vector<Engine::Ref<Foundation::Events::EventChannel>> OnDisabled;
    Engine::Ref<Engine::Transform> planesParent;
    Engine::Ref<Engine::GameObject> aircraft;
    bool shouldEnableAS = true;
    int aircraftIndex = -1;
    Engine::Ref<Engine::Transform> cam;
    Foundation::Data::Aircraft currentAircraft;
    bool isEnabled = false;
    bool isVisible = false;
    std::vector<Engine::Ref<AircraftSelectOption>> options;

private:
    // The catalogue entry at `index` when it can be listed and previewed.
    const Foundation::Data::Aircraft* Entry(int index) const;
    // The copy of `plane`'s template standing on the point, or null.
    Engine::GameObject* SpawnOnPoint(const Foundation::Data::Aircraft& plane);
    void ShowOwnedButtons(bool owned);
    // Next (+1) or previous (-1) selectable entry after the previewed one.
    void StepAirplane(int step);
    void PlacePilot(Engine::GameObject* pilot);
    void SetInGameScreensActive(bool active);
    void BindScreen();
    void UnbindScreen();
    void RemovePilotSubscriptions();
    Engine::Routine PreSelect(Foundation::Data::Aircraft plane);
    void OnMeshVisible() { isVisible = true; }
    void OnMeshInvisible() { isVisible = false; }

    Engine::Ref<Engine::Component> pilotMovement;
    Engine::Ref<Foundation::Events::EventChannel> connectChannel;
    int pilotSubscriptions = 0;
    Engine::Ref<Game::Input::InputReader> freeLookReader;
};

}  // namespace Game::UI
