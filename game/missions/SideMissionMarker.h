#pragma once
// The offer of the delivery side mission: a sign with the delivery count that moves, once a second and with its
// own selection point, to whichever of its places is nearest the walking pilot. It opens after mission 6 (a hint
// before that) and turns itself off for good once all ten deliveries are done.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/IControllableEventChannel.h"

namespace Game::UI {
class AicraftSelectionSystem;
}

namespace Game::Core {

class CharacterMovement;

class SideMissionMarker : public Engine::Component {
public:
    static constexpr const char* playerTag = "Player";
    static constexpr const char* outOfTen = "/10";
    // Completing this mission opens the side mission.
    static constexpr int OpeningMission = 6;
    // Seconds between two relocations, at least.
    static constexpr float RelocationPeriod = 1;

    // The index of the location nearest `from`: the first of equals wins; -1 for an empty list.
    static int NearestLocation(const std::vector<Engine::Ref<Engine::GameObject>>& places, const Engine::Vector3& from);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    void EnableUI();
    void DisableUI();
    void AcceptSideMission();
    void AbortSideMission();
    void StartSideMission();
    void ShowSideMissionMenu();
    void OnAircraftSelectionExit();
    void DisableAircraftSelection();

    Engine::Ref<Engine::Text> progress;
    Engine::Ref<Game::UI::AicraftSelectionSystem> aircraftSelection;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftConnected;
    Engine::Ref<Foundation::Events::IControllableEventChannel> OnControlObjectReceived;
    std::vector<Engine::Ref<Engine::GameObject>> locations;
    int index = 0;
    Engine::Ref<Engine::Transform> cam;
    Engine::Ref<Engine::GameObject> canvas;
    Engine::Ref<CharacterMovement> character;
    bool isPlayerInProximity = false;
    bool isSideMissionTriggered = false;
    float time = 0;
    float lastTime = 0;

private:
    void AnyAircraftConnected();
    void Relocate(const Engine::Vector3& pilot);
    void ShowMapMarker(bool missionOpen, int delivered);

    Engine::Ref<Foundation::Events::EventChannel> globalConnect;
};

}  // namespace Game::Core
