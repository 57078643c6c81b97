#pragma once
// A main mission's marker in the open world: a sign with its number, name and best stars that turns to the
// camera, and the offer to the walking pilot: popup, the marker's own selection point, the brief with the three
// objectives, and the hand-over of the chosen aircraft to the level flow.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/missions/MissionData.h"

namespace Game::UI {
class AicraftSelectionSystem;
}

namespace Game::Core {

class CharacterMovement;

class MissionMarker : public Engine::Component {
public:
    static constexpr const char* playerTag = "Player";
    static constexpr const char* sharp = "#";
    static constexpr const char* space = " ";

    // Squared camera distance within which the sign shows at a graphics tier; 0 (always hidden) for a tier
    // other than 1, 2 or 3.
    static float SignDistanceSqr(int graphicsTier);
    // Star icons shown for a stored best: stored counts are outside input, so kept within the icons there are.
    static int ShownStars(int storedBest, int icons);
    // The walking pilot, shared by all markers; looked up again while missing.
    static Engine::Ref<CharacterMovement>& character();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    // The pilot is inside the trigger volume.
    bool isPlayerInProximity() const { return _isPlayerInProximity; }
    void SetIsPlayerInProximity(bool value) { _isPlayerInProximity = value; }

    void EnableCanvas();
    void DisableCanvas();
    void EnableMissionPopup();
    void ExitMissionPopUp();
    void AcceptMission();
    void AcceptMissionContinue();
    void ShowMissionMenu();
    void StartMission();
    void AbortMission();
    void Flush();
    void SwitchToAircraftSelections();

    Engine::Ref<MissionData> missionData;
    Engine::Ref<Engine::Text> missionName;
    std::vector<Engine::Ref<Engine::GameObject>> stars;
    Engine::Ref<Game::UI::AicraftSelectionSystem> aircraftSelection;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftConnected;
    Engine::Ref<Foundation::Events::IControllableEventChannel> OnControlObjectReceived;
    Engine::Ref<Engine::GameObject> canvas;
    Engine::Ref<Engine::Transform> cam;
    bool canvasEnabled = false;
    bool triggerMission = false;
    bool isMissionTriggered = false;
    bool _isPlayerInProximity = false;

private:
    int MissionId() const;
    CharacterMovement* Pilot();
    void AnyAircraftConnected();
    void SetPointActive(bool active);
    static void SetFreeFlightPointsActive(bool active);
    Engine::Routine SwitchNextFrame();

    Engine::Ref<Foundation::Events::EventChannel> globalConnect;
};

}  // namespace Game::Core
