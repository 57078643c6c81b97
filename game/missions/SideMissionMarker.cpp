/*
 * Offers delivery side missions to the walking pilot from one marker that moves to the nearest of
 * its listed places. Update does the polling: it relocates the marker, keeps popup and sign in
 * step with the pilot, and retires the marker when the delivered count reaches the target. The
 * offer itself runs through events: entering the trigger shows the popup, accepting opens aircraft
 * selection, the connected aircraft brings up the menu, and its buttons start or abort.
 * isSideMissionTriggered spans accept to start, abort or leaving the trigger, and guards the
 * subscription to OnAircraftConnected.
 */
#include "game/missions/SideMissionMarker.h"

#include "engine/core/Clock.h"
#include "engine/core/Finds.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/missions/DeliveryAgency.h"
#include "game/missions/MarkerPose.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/ui/AicraftSelectionSystem.h"
#include "game/ui/AircraftSelections.h"
#include "game/ui/GeneralInterface.h"

namespace Game::Core {

using Engine::Vector3;
using Game::Systems::SideMissions::DeliveryAgency;
using Game::UI::CharacterControlInterface;
using Game::UI::MissionInterface;

namespace {

void Show(Engine::GameObject* go, bool shown) {
    if (go != nullptr) go->SetActive(shown);
}

void ShowButton(Engine::Button* button, bool shown) {
    if (button != nullptr) button->gameObject()->SetActive(shown);
}

Engine::GameObject* SideMissionPopup() {
    CharacterControlInterface* screen = CharacterControlInterface::FindInstance();
    return screen != nullptr ? screen->sideMissionPopup.Get() : nullptr;
}

Engine::GameObject* SideMissionMenu() {
    CharacterControlInterface* screen = CharacterControlInterface::FindInstance();
    return screen != nullptr ? screen->sideMissionMenu.Get() : nullptr;
}

void SetFreeFlightPointsActive(bool active) {
    if (Game::UI::AircraftSelections* points = Game::UI::AircraftSelections::Instance()) points->gameObject()->SetActive(active);
}

void SetIngameState(MissionInterface::INGAME_STATE state) { MissionInterface::Instance()->ingameState = state; }

// Tests only that an entry exists, so a stored best of 0 stars also counts as done.
bool OpeningMissionDone() {
    return Foundation::SaveData::instance()->missions().ContainsKey(SideMissionMarker::OpeningMission);
}

}  // namespace

// Linear search that returns an index into places, or -1 when the list is empty, holds only null
// references, or has nothing nearer than the starting bound. The strict comparison keeps the
// earliest of equal distances: 40, 25, 25 gives index 1.
int SideMissionMarker::NearestLocation(const std::vector<Engine::Ref<Engine::GameObject>>& places, const Vector3& from) {
    int nearest = -1;
    float best = 9999999;
    for (size_t i = 0; i < places.size(); ++i) {
        const Engine::GameObject* place = places[i].Get();
        // Skipped entries still count in i, so the result stays valid for the unfiltered list.
        if (place == nullptr) continue;
        const float distance = Vector3::Distance(place->transform()->position(), from);
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void SideMissionMarker::Awake() {
    if (Engine::Camera* main = Engine::Camera::main()) cam = main->transform();
    if (auto* sign = GetComponentInChildren<Engine::Canvas>(true)) canvas = sign->gameObject();
}

// Undoes DisableAircraftSelection whenever the marker is enabled again.
void SideMissionMarker::OnEnable() {
    if (Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get()) point->gameObject()->SetActive(true);
}

void SideMissionMarker::Start() {
    // The buttons belong to the shared character screen, so each listener added here has its
    // matching removal in OnDestroy.
    if (CharacterControlInterface* screen = CharacterControlInterface::FindInstance()) {
        if (Engine::Button* accept = screen->acceptSideMission.Get()) accept->onClick.AddListener(this, &SideMissionMarker::AcceptSideMission);
        if (Engine::Button* cancel = screen->cancelSideMission.Get()) cancel->onClick.AddListener(this, &SideMissionMarker::AbortSideMission);
        if (Engine::Button* start = screen->startSideMission.Get()) start->onClick.AddListener(this, &SideMissionMarker::StartSideMission);
    }
    if (auto* globals = Foundation::GlobalVariables::FindInstance())
        if (Foundation::Events::EventChannel* channel = globals->OnAircraftConnect.Get()) {
            channel->OnNotify.Subscribe(this, &SideMissionMarker::AnyAircraftConnected);
            // Kept so that OnDestroy unsubscribes from this same channel without needing
            // GlobalVariables, which may be gone by then.
            globalConnect = channel;
        }
}

void SideMissionMarker::OnDestroy() {
    if (CharacterControlInterface* screen = CharacterControlInterface::FindInstance()) {
        if (Engine::Button* accept = screen->acceptSideMission.Get()) accept->onClick.RemoveListener(this, &SideMissionMarker::AcceptSideMission);
        if (Engine::Button* cancel = screen->cancelSideMission.Get()) cancel->onClick.RemoveListener(this, &SideMissionMarker::AbortSideMission);
        if (Engine::Button* start = screen->startSideMission.Get()) start->onClick.RemoveListener(this, &SideMissionMarker::StartSideMission);
    }
    if (Foundation::Events::EventChannel* channel = globalConnect.Get())
        channel->OnNotify.Unsubscribe(this, &SideMissionMarker::AnyAircraftConnected);
    if (OnAircraftConnected) OnAircraftConnected->OnNotify.Unsubscribe(this, &SideMissionMarker::ShowSideMissionMenu);
    if (Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get()) point->OnExit = nullptr;
}

// Boarding any aircraft withdraws the popup. The proximity flag must go too, or Update could show
// the popup again while the pilot counts as near; the sign is restored because Update may have
// hidden it on the way to the aircraft.
void SideMissionMarker::AnyAircraftConnected() {
    Show(SideMissionPopup(), false);
    isPlayerInProximity = false;
    EnableUI();
}

void SideMissionMarker::Update() {
    auto* level = Foundation::LevelManager::FindInstance();
    if (level == nullptr || !level->isGameReady() || !level->hasEnteredGameEver) return;

    time += Engine::Time::deltaTime();
    if (!character) character = Engine::FindObjectOfType<CharacterMovement>();
    CharacterMovement* pilot = character.Get();
    const std::vector<int>& stored = Foundation::SaveData::instance()->deliveryAgency();

    // lastTime moves only when a pilot exists, so a relocation that falls due without one happens
    // in the first frame the pilot is back.
    if (time - lastTime > RelocationPeriod && pilot != nullptr) {
        lastTime = time;
        if (Engine::Text* label = progress.Get()) label->SetText(DeliveryAgency::Progress(stored));
        Relocate(pilot->transform()->position());
    }

    // Reapplied each frame while the pilot is near: popup and sign vanish once the pilot heads for
    // an aircraft or the selection is open, and return when neither holds. Before the opening
    // mission is done, only the sign returns.
    if (isPlayerInProximity && pilot != nullptr) {
        if (pilot->isCharacterGoingTowardsVehicle() || Game::UI::AicraftSelectionSystem::isAircraftSelectionActive()) {
            Show(SideMissionPopup(), false);
            DisableUI();
        } else {
            if (OpeningMissionDone()) Show(SideMissionPopup(), true);
            EnableUI();
        }
    }

    // The main camera is replaced when its scene reloads; follow the current one.
    if (!cam)
        if (Engine::Camera* main = Engine::Camera::main()) cam = main->transform();
    if (Engine::Transform* viewer = cam.Get()) MarkerPose::TurnToCamera(transform(), viewer->position());

    const int delivered = DeliveryAgency::DeliveredCount(stored);
    // Runs before the deactivation below, so the map marker is hidden in the same frame the target
    // is reached; an inactive marker gets no further updates to do it.
    ShowMapMarker(OpeningMissionDone(), delivered);
    if (delivered == DeliveryAgency::targetCount) gameObject()->SetActive(false);
}

// Moves the marker and its selection point together, so aircraft are chosen at the place where the
// offer stands. Without a usable location both stay put.
void SideMissionMarker::Relocate(const Vector3& pilot) {
    const int nearest = NearestLocation(locations, pilot);
    if (nearest < 0) return;
    index = nearest;
    // NearestLocation skips null entries, so this reference can be used without a check.
    Engine::Transform* place = locations[static_cast<size_t>(nearest)]->transform();
    transform()->SetPositionAndRotation(place->position(), place->rotation());
    if (Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get())
        point->transform()->SetPositionAndRotation(place->position(), place->rotation());
}

void SideMissionMarker::ShowMapMarker(bool missionOpen, int delivered) {
    auto* globals = Foundation::GlobalVariables::FindInstance();
    if (globals == nullptr) return;
    Show(globals->deliveryAgencyMapMarker.Get(), delivered != DeliveryAgency::targetCount && missionOpen);
}

void SideMissionMarker::OnTriggerEnter(Engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(playerTag)) return;
    // Before the opening mission is done the pilot gets a prompt instead of the offer, yet still
    // counts as near.
    if (OpeningMissionDone()) {
        Show(SideMissionPopup(), true);
    } else if (auto* shell = Game::UI::GeneralInterface::FindInstance()) {
        Show(shell->sideMissionPrompt.Get(), true);
    }
    isPlayerInProximity = true;
}

void SideMissionMarker::OnTriggerExit(Engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(playerTag)) return;
    Show(SideMissionPopup(), false);
    // Leaving with an accepted offer withdraws it: a later aircraft connection no longer opens the
    // menu, and the cleared flag lets the next accept subscribe again.
    if (isSideMissionTriggered && OnAircraftConnected)
        OnAircraftConnected->OnNotify.Unsubscribe(this, &SideMissionMarker::ShowSideMissionMenu);
    isPlayerInProximity = false;
    isSideMissionTriggered = false;
}

void SideMissionMarker::EnableUI() { Show(canvas.Get(), true); }

void SideMissionMarker::DisableUI() { Show(canvas.Get(), false); }

void SideMissionMarker::AcceptSideMission() {
    // A repeated accept must not subscribe twice, so the flag is tested before it is set.
    if (!isSideMissionTriggered && OnAircraftConnected)
        OnAircraftConnected->OnNotify.Subscribe(this, &SideMissionMarker::ShowSideMissionMenu);
    isSideMissionTriggered = true;
    SetIngameState(MissionInterface::INGAME_STATE::SIDE_MISSION);

    SetFreeFlightPointsActive(false);
    Show(SideMissionMenu(), false);
    if (Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get()) {
        point->OnTriggered(point->gameObject());
        // The callback is held by the selection point, which may outlive the marker, so it
        // captures a Ref that can be tested rather than a raw this.
        Engine::Ref<SideMissionMarker> self(this);
        point->OnExit = [self] {
            // The call clears this callback; nothing captured is read after it.
            Engine::Ref<SideMissionMarker> marker = self;
            if (marker) marker->OnAircraftSelectionExit();
        };
    }
    CharacterControlInterface* screen = CharacterControlInterface::Instance();
    screen->DeactivateInterface();
    Show(screen->sideMissionPopup.Get(), false);
}

// Detaches from the point as well, so a later use of it does not report back here unless a side
// mission is accepted again.
void SideMissionMarker::OnAircraftSelectionExit() {
    SetFreeFlightPointsActive(true);
    if (Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get()) point->OnExit = nullptr;
}

// Runs once per accepted offer: it unsubscribes first, so later aircraft connections do not reopen
// the menu.
void SideMissionMarker::ShowSideMissionMenu() {
    if (OnAircraftConnected) OnAircraftConnected->OnNotify.Unsubscribe(this, &SideMissionMarker::ShowSideMissionMenu);
    Foundation::GlobalVariables::Instance()->ShowCenterBanner();
    CharacterControlInterface* screen = CharacterControlInterface::Instance();
    Show(screen->sideMissionMenu.Get(), true);
    Show(screen->startSideMissionPlaceholder.Get(), true);
    ShowButton(screen->startSideMission.Get(), true);
    ShowButton(screen->cancelSideMission.Get(), true);
}

void SideMissionMarker::StartSideMission() {
    SetIngameState(MissionInterface::INGAME_STATE::SIDE_MISSION);
    DeliveryAgency::Instance()->StartMission(this);
    isSideMissionTriggered = false;
    Show(SideMissionMenu(), false);
}

// Returns from the menu to walking: free flight state, out of the aircraft, beside the marker,
// control back to the pilot.
void SideMissionMarker::AbortSideMission() {
    SetIngameState(MissionInterface::INGAME_STATE::FREEFLIGHT);
    Show(SideMissionMenu(), false);
    isSideMissionTriggered = false;

    if (!character) character = Engine::FindObjectOfType<CharacterMovement>();
    CharacterMovement* pilot = character.Get();
    if (pilot != nullptr) pilot->ExitVehicle();
    SetFreeFlightPointsActive(true);
    // State, menu and free flight points are restored even without a pilot; only placing the pilot
    // and handing over control need one.
    if (pilot == nullptr) return;
    MarkerPose::PutPilotBeside(transform(), pilot->transform());
    if (OnControlObjectReceived) OnControlObjectReceived->RaiseEvent(pilot->GetComponent<PlayerInput>());
}

void SideMissionMarker::DisableAircraftSelection() {
    if (Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get()) point->gameObject()->SetActive(false);
}

}  // namespace Game::Core

using Game::Core::SideMissionMarker;
// canvas, cam and the looked-up pilot are not registered; Awake and Update find them at run time.
AERO_TYPE(Game::Core::SideMissionMarker, "Game.Core.SideMissionMarker", Engine::Component) {
    t.Field("progress", &SideMissionMarker::progress);
    t.Field("aircraftSelection", &SideMissionMarker::aircraftSelection);
    t.Field("OnAircraftConnected", &SideMissionMarker::OnAircraftConnected);
    t.Field("OnControlObjectReceived", &SideMissionMarker::OnControlObjectReceived);
    t.Field("locations", &SideMissionMarker::locations);
    t.Field("index", &SideMissionMarker::index);
    t.Field("isPlayerInProximity", &SideMissionMarker::isPlayerInProximity);
    t.Field("isSideMissionTriggered", &SideMissionMarker::isSideMissionTriggered);
    t.Operation("EnableUI", &SideMissionMarker::EnableUI);
    t.Operation("DisableUI", &SideMissionMarker::DisableUI);
    t.Operation("AcceptSideMission", &SideMissionMarker::AcceptSideMission);
    t.Operation("AbortSideMission", &SideMissionMarker::AbortSideMission);
    t.Operation("StartSideMission", &SideMissionMarker::StartSideMission);
    t.Operation("ShowSideMissionMenu", &SideMissionMarker::ShowSideMissionMenu);
    t.Operation("OnAircraftSelectionExit", &SideMissionMarker::OnAircraftSelectionExit);
    t.Operation("DisableAircraftSelection", &SideMissionMarker::DisableAircraftSelection);
}
