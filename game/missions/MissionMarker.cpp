/*
 * Turns a sign in the world into the way to start a mission. The player's collider opens a popup;
 * AcceptMission leads, directly or after a prompt, to AcceptMissionContinue, which swaps the
 * free-flight points for this mission's aircraft point and waits for boarding. A connected
 * aircraft brings up ShowMissionMenu, whose buttons lead to StartMission or AbortMission. Update
 * keeps sign and popup in line with distance and walking, and notices when a walk has ended. The
 * screen's buttons are shared between markers, so listeners are added and removed step by step.
 */
#include "game/missions/MissionMarker.h"

#include <algorithm>
#include <string>

#include "engine/core/Finds.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/Environment.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MarkerPose.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/player/WorldPositionTeleporter.h"
#include "game/ui/AicraftSelectionSystem.h"
#include "game/ui/AircraftSelections.h"

namespace Game::Core {

using Engine::Vector3;
using Game::UI::CharacterControlInterface;
using Game::UI::MissionInterface;

namespace {

constexpr int FirstMission = 1;

// Holds no data; it only gives the shared character reference its own key among the runtime
// statics.
struct CharacterTag {};

void SetObjectActive(Engine::GameObject* go, bool active) {
    if (go != nullptr) go->SetActive(active);
}

void SetButtonActive(Engine::Button* button, bool active) {
    if (button != nullptr) button->gameObject()->SetActive(active);
}

void SetLabel(Engine::Text* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

void SetIngameState(MissionInterface::INGAME_STATE state) { MissionInterface::Instance()->ingameState = state; }

// Null when the screen or its popup is absent. SetObjectActive accepts that, so callers pass the
// result straight on.
Engine::GameObject* MissionPopup() {
    CharacterControlInterface* screen = CharacterControlInterface::FindInstance();
    return screen != nullptr ? screen->missionPopup.Get() : nullptr;
}

}  // namespace

// The limits are squared, so Update can compare without a square root: 50000 is about 224 units,
// 75000 about 274 and 150000 about 387. Another tier gives 0, which hides the sign at every
// distance above zero.
float MissionMarker::SignDistanceSqr(int graphicsTier) {
    switch (graphicsTier) {
    case 1: return 50000;
    case 2: return 75000;
    case 3: return 150000;
    default: return 0;
    }
}

// Limits a saved result to the icons there are: 5 with three icons gives 3, and -1 gives 0. A
// negative icon count is raised to 0 first, because std::clamp needs a lower bound that does not
// exceed the upper one.
int MissionMarker::ShownStars(int storedBest, int icons) { return std::clamp(storedBest, 0, std::max(icons, 0)); }

// One reference serves all markers, so a character found by one of them is not searched for again
// by the others.
Engine::Ref<CharacterMovement>& MissionMarker::character() {
    return Engine::RuntimeStatic<Engine::Ref<CharacterMovement>, CharacterTag>();
}

// Gives 0 without a record. As FirstMission is 1, such a marker is treated like one for a later
// mission.
int MissionMarker::MissionId() const { return missionData ? missionData->id() : 0; }

CharacterMovement* MissionMarker::Pilot() {
    // Searches again whenever the reference is empty, so a character that appears later is still
    // found. Until then the result is null and callers have to test it.
    if (!character()) character() = Engine::FindObjectOfType<CharacterMovement>();
    return character().Get();
}

void MissionMarker::Awake() {
    if (Engine::Camera* main = Engine::Camera::main()) cam = main->transform();
    // The flag follows the sign as authored, so the first hide or show is not skipped.
    if (Engine::GameObject* sign = canvas.Get()) canvasEnabled = sign->activeSelf();
}

void MissionMarker::Start() {
    if (MissionData* data = missionData.Get()) {
        SetLabel(missionName.Get(), sharp + std::to_string(data->id()) + space + data->missionName());
        int best = 0;
        // A mission that is not in the save shows no stars. With a best of 2 and three icons,
        // shown is 2: icons 0 and 1 go on, icon 2 goes off.
        const bool played = Foundation::SaveData::instance()->missions().TryGetValue(data->id(), best);
        const int shown = played ? ShownStars(best, static_cast<int>(stars.size())) : 0;
        for (int i = 0; i < static_cast<int>(stars.size()); ++i) SetObjectActive(stars[i].Get(), i < shown);
    }
    if (auto* globals = Foundation::GlobalVariables::FindInstance())
        if (Foundation::Events::EventChannel* channel = globals->OnAircraftConnect.Get()) {
            channel->OnNotify.Subscribe(this, &MissionMarker::AnyAircraftConnected);
            // Keeps the very channel subscribed to, so OnDestroy can leave it without asking the
            // globals again.
            globalConnect = channel;
        }
}

// Runs for a connect on the global channel, whether or not this mission was accepted. Clearing the
// proximity flag matters: with it set, Update could open the popup again in the next frame.
void MissionMarker::AnyAircraftConnected() {
    SetObjectActive(MissionPopup(), false);
    _isPlayerInProximity = false;
    EnableCanvas();
}

void MissionMarker::Update() {
    auto* level = Foundation::LevelManager::FindInstance();
    // Until the game is ready and has been entered, the sign keeps the state it has.
    if (level == nullptr || !level->isGameReady() || !level->hasEnteredGameEver) return;
    // The main camera is replaced when its scene reloads; follow the current one.
    if (!cam)
        if (Engine::Camera* main = Engine::Camera::main()) cam = main->transform();
    Engine::Transform* viewer = cam.Get();
    if (viewer == nullptr) return;
    const Vector3 camera = viewer->position();
    const float limit = SignDistanceSqr(Foundation::SaveData::instance()->graphicsTier());
    // Beyond the limit the frame ends here, so the sign does not turn and the walk below is not
    // followed.
    if ((camera - transform()->position()).SqrMagnitude() > limit) {
        DisableCanvas();
        return;
    }
    MarkerPose::TurnToCamera(transform(), camera);

    CharacterMovement* pilot = Pilot();
    if (pilot == nullptr) return;
    const bool walking = pilot->isCharacterGoingTowardsVehicle();
    // Outside the trigger only the sign is switched on. Inside it, a walk to an aircraft or an
    // open aircraft selection hides both sign and popup; otherwise both are shown.
    if (!_isPlayerInProximity) {
        EnableCanvas();
    } else if (walking || Game::UI::AicraftSelectionSystem::isAircraftSelectionActive()) {
        SetObjectActive(MissionPopup(), false);
        DisableCanvas();
    } else {
        SetObjectActive(MissionPopup(), true);
        EnableCanvas();
    }

    // Notices the end of a walk with two flags. Accepting sets triggerMission, the first frame
    // with walking true sets isMissionTriggered, and the first frame with walking false after that
    // clears both and drops the menu subscription. Before the walk begins neither branch runs, so
    // the marker goes on waiting.
    if (!triggerMission) return;
    if (walking) {
        isMissionTriggered = true;
        SetObjectActive(MissionPopup(), false);
    } else if (isMissionTriggered) {
        if (OnAircraftConnected) OnAircraftConnected->OnNotify.Unsubscribe(this, &MissionMarker::ShowMissionMenu);
        triggerMission = false;
        isMissionTriggered = false;
        SetObjectActive(MissionPopup(), true);
        // The first mission does not get the aircraft selection button here. For the others,
        // ExitMissionPopUp hides it again.
        if (MissionId() != FirstMission)
            if (auto* screen = CharacterControlInterface::FindInstance()) SetButtonActive(screen->selectAircraft.Get(), true);
    }
}

void MissionMarker::OnDestroy() {
    if (auto* screen = CharacterControlInterface::FindInstance())
        if (Engine::Button* accept = screen->acceptMission.Get()) accept->onClick.RemoveAllListeners();
    if (Foundation::Events::EventChannel* channel = globalConnect.Get())
        channel->OnNotify.Unsubscribe(this, &MissionMarker::AnyAircraftConnected);
    if (OnAircraftConnected) OnAircraftConnected->OnNotify.Unsubscribe(this, &MissionMarker::ShowMissionMenu);
    if (Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get()) point->OnExit = nullptr;
}

void MissionMarker::OnTriggerEnter(Engine::Collider* other) {
    if (other != nullptr && other->CompareTag(playerTag)) EnableMissionPopup();
}

void MissionMarker::OnTriggerExit(Engine::Collider* other) {
    if (other != nullptr && other->CompareTag(playerTag)) ExitMissionPopUp();
}

void MissionMarker::EnableCanvas() {
    Engine::GameObject* sign = canvas.Get();
    // Update asks for this again and again, so the flag limits SetActive to real changes. Code
    // that switches the sign object directly would leave the flag wrong and the next change could
    // be skipped.
    if (sign == nullptr || canvasEnabled) return;
    sign->SetActive(true);
    canvasEnabled = true;
}

void MissionMarker::DisableCanvas() {
    Engine::GameObject* sign = canvas.Get();
    if (sign == nullptr || !canvasEnabled) return;
    sign->SetActive(false);
    canvasEnabled = false;
}

void MissionMarker::EnableMissionPopup() {
    CharacterControlInterface* screen = CharacterControlInterface::Instance();
    SetObjectActive(screen->missionPopup.Get(), true);
    if (MissionData* data = missionData.Get()) {
        SetLabel(screen->missionName.Get(), data->missionName());
        SetLabel(screen->missionDescription.Get(), data->description());
    }
    // The marker entered last owns the button.
    if (Engine::Button* accept = screen->acceptMission.Get()) {
        accept->onClick.RemoveAllListeners();
        accept->onClick.AddListener(this, &MissionMarker::AcceptMission);
    }
    // From here on Update keeps the popup open, until ExitMissionPopUp or a connecting aircraft
    // clears the flag.
    _isPlayerInProximity = true;
}

void MissionMarker::AcceptMission() {
    SetIngameState(MissionInterface::INGAME_STATE::MISSION);
    CharacterControlInterface* screen = CharacterControlInterface::Instance();
    // The tests run in order, so the prompt is tried only for a later mission while the save has
    // no entry for mission 1. With mission 3 and an empty save, a false from the prompt goes
    // straight on and a true leaves the choice to its buttons.
    if (MissionId() == FirstMission || Foundation::SaveData::instance()->missions().ContainsKey(FirstMission) ||
        !screen->ShowFirstMissionPrompt()) {
        AcceptMissionContinue();
        return;
    }
    // The prompt is up: declining goes on with this mission, accepting takes the pilot to the first one.
    if (Engine::Button* decline = screen->decline.Get()) decline->onClick.AddListener(this, &MissionMarker::AcceptMissionContinue);
}

void MissionMarker::AcceptMissionContinue() {
    SetIngameState(MissionInterface::INGAME_STATE::MISSION);
    // With isMissionTriggered set, a walk is already being followed, so no second subscription is
    // added.
    if (!isMissionTriggered && OnAircraftConnected)
        OnAircraftConnected->OnNotify.Subscribe(this, &MissionMarker::ShowMissionMenu);
    triggerMission = true;
    // This event tells that the walk has ended but not how; SwitchNextFrame finds out whether an
    // aircraft was boarded.
    if (CharacterMovement* pilot = Pilot())
        pilot->OnCharacterStoppedGoingTowardvehicle.Subscribe(this, &MissionMarker::SwitchToAircraftSelections);

    // The free-flight points make way for the mission's own point. ExitMissionPopUp, AbortMission
    // and a cancelled walk bring them back.
    SetFreeFlightPointsActive(false);
    Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get();
    if (point != nullptr) {
        point->gameObject()->SetActive(true);
        // Triggers the point by hand, with its own object as the argument, instead of waiting for
        // something to enter it.
        point->OnTriggered(point->gameObject());
    }

    CharacterControlInterface* screen = CharacterControlInterface::Instance();
    screen->SetMissionMenuActive(false);
    screen->DeactivateInterface();
    SetObjectActive(screen->missionPopup.Get(), false);
    // AcceptMission may have added this listener. Left on the shared button, it would accept this
    // mission again when another marker's prompt is declined.
    if (Engine::Button* decline = screen->decline.Get())
        decline->onClick.RemoveListener(this, &MissionMarker::AcceptMissionContinue);

    if (point != nullptr) {
        Engine::Ref<MissionMarker> self(this);
        // The point keeps this callback, so it carries a Ref and does nothing once the marker is
        // gone.
        point->OnExit = [self] {
            // Flush clears this callback; nothing captured is read after it.
            Engine::Ref<MissionMarker> marker = self;
            if (marker) marker->Flush();
        };
    }
}

void MissionMarker::SwitchToAircraftSelections() { StartCoroutine(SwitchNextFrame()); }

Engine::Routine MissionMarker::SwitchNextFrame() {
    // The control object is read a frame later, which gives a boarding in the current frame time
    // to take over control. The unsubscribe below also happens outside the event's own call this
    // way.
    co_await Engine::NextFrame();
    CharacterMovement* pilot = Pilot();
    if (pilot == nullptr) co_return;
    pilot->OnCharacterStoppedGoingTowardvehicle.Unsubscribe(this, &MissionMarker::SwitchToAircraftSelections);
    auto* system = Game::Input::InputSystem::FindInstance();
    Game::Control::IControllable* controlled = system != nullptr ? system->controlObject() : nullptr;
    auto* onFoot = pilot->GetComponent<PlayerInput>();
    // Still on foot: the walk was cancelled and nothing was boarded.
    if (onFoot != nullptr && controlled == static_cast<Game::Control::IControllable*>(onFoot)) {
        SetFreeFlightPointsActive(true);
        SetPointActive(false);
    }
}

// Takes back an accepted mission when the aircraft point reports an exit. ExitMissionPopUp hides
// the popup, so showing it has to come last. The unsubscribe is repeated here because
// ExitMissionPopUp does it only when isMissionTriggered is set.
void MissionMarker::Flush() {
    if (Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get()) point->OnExit = nullptr;
    ExitMissionPopUp();
    if (OnAircraftConnected) OnAircraftConnected->OnNotify.Unsubscribe(this, &MissionMarker::ShowMissionMenu);
    SetObjectActive(MissionPopup(), true);
}

void MissionMarker::ShowMissionMenu() {
    // Leaves the channel first, so one acceptance opens the menu once and later connects do not.
    if (OnAircraftConnected) OnAircraftConnected->OnNotify.Unsubscribe(this, &MissionMarker::ShowMissionMenu);
    CharacterControlInterface* screen = CharacterControlInterface::Instance();
    screen->SetMissionMenuActive(true);
    SetButtonActive(screen->startMission.Get(), true);
    SetButtonActive(screen->cancelMission.Get(), true);
    if (Engine::Button* cancel = screen->cancelMission.Get()) cancel->onClick.AddListener(this, &MissionMarker::AbortMission);
    if (MissionData* data = missionData.Get()) {
        SetLabel(screen->missionNameM.Get(), data->missionName());
        SetLabel(screen->missionDescriptionM.Get(), data->description());
        SetLabel(screen->star1.Get(), data->firstStar());
        SetLabel(screen->star2.Get(), data->secondStar());
        SetLabel(screen->star3.Get(), data->thirdStar());
    }
    if (Engine::Button* start = screen->startMission.Get()) {
        // Removing before adding keeps a single registration, so one press starts the mission once
        // even if the menu was opened before.
        start->onClick.RemoveListener(this, &MissionMarker::StartMission);
        start->onClick.AddListener(this, &MissionMarker::StartMission);
    }
}

void MissionMarker::StartMission() {
    SetIngameState(MissionInterface::INGAME_STATE::MISSION);
    auto* globals = Foundation::GlobalVariables::Instance();
    Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get();
    Engine::GameObject* chosen = point != nullptr ? point->aircraft.Get() : nullptr;
    // Becomes null when the point has no aircraft or the object lacks the component; the mission
    // is started all the same.
    globals->missionAircraft = chosen != nullptr ? chosen->GetComponent<Game::Control::AircraftInput>() : nullptr;
    // The point no longer owns it: hiding the point below must not remove it.
    if (point != nullptr) point->ClearAirplane();
    // A child of the point would be switched off together with it further down, so the aircraft is
    // moved under the environment first.
    if (chosen != nullptr)
        if (auto* environment = Environment::FindInstance()) chosen->transform()->SetParent(environment->transform());

    Foundation::LevelManager::Instance()->StartMission(missionData.Get());
    SetPointActive(false);
    CharacterControlInterface* screen = CharacterControlInterface::Instance();
    if (Engine::Button* cancel = screen->cancelMission.Get()) cancel->onClick.RemoveListener(this, &MissionMarker::AbortMission);

    auto* system = Game::Input::InputSystem::FindInstance();
    Game::Control::IControllable* controlled = system != nullptr ? system->controlObject() : nullptr;
    Engine::GameObject* flown = controlled != nullptr ? controlled->self() : nullptr;
    // The start pose goes to whatever is under control now, not to the chosen aircraft as such.
    // Without a controlled object or a record, nothing is moved.
    if (flown != nullptr && missionData) {
        // Record poses are true world positions; the floating origin may have moved the world since.
        flown->transform()->SetPosition(Game::Systems::WorldPositionTeleporter::RunningPosition(missionData->playerPosition()));
        flown->transform()->SetEulerAngles(missionData->playerRotation());
    }
}

// Leaves the mission menu without starting. Both menu listeners are removed, so a later menu of
// another marker does not act on this one.
void MissionMarker::AbortMission() {
    SetIngameState(MissionInterface::INGAME_STATE::ON_FOOT);
    CharacterControlInterface* screen = CharacterControlInterface::Instance();
    if (Engine::Button* start = screen->startMission.Get()) start->onClick.RemoveListener(this, &MissionMarker::StartMission);
    screen->SetMissionMenuActive(false);
    Foundation::GlobalVariables::Instance()->HideSmartBanner();
    triggerMission = false;
    isMissionTriggered = false;
    if (Engine::Button* cancel = screen->cancelMission.Get()) cancel->onClick.RemoveListener(this, &MissionMarker::AbortMission);

    CharacterMovement* pilot = Pilot();
    // Leaving the vehicle comes before PutPilotBeside, so the place beside the marker is the one
    // that counts.
    if (pilot != nullptr) pilot->ExitVehicle();
    SetPointActive(false);
    SetFreeFlightPointsActive(true);
    // Flags, buttons and points are already reset, so only the steps that need a pilot are
    // skipped.
    if (pilot == nullptr) return;

    MarkerPose::PutPilotBeside(transform(), pilot->transform());
    // Announces the on-foot input as the new control object, once the pilot stands in place.
    if (OnControlObjectReceived) OnControlObjectReceived->RaiseEvent(pilot->GetComponent<PlayerInput>());
}

// Brings the marker back to its state before the player came near. isMissionTriggered decides
// which listeners are removed, so the flags are cleared only at the end.
void MissionMarker::ExitMissionPopUp() {
    SetPointActive(false);
    SetFreeFlightPointsActive(true);
    EnableCanvas();
    if (CharacterControlInterface* screen = CharacterControlInterface::FindInstance()) {
        SetButtonActive(screen->selectAircraft.Get(), false);
        SetObjectActive(screen->missionPopup.Get(), false);
        if (isMissionTriggered)
            if (Engine::Button* start = screen->startMission.Get()) start->onClick.RemoveListener(this, &MissionMarker::StartMission);
    }
    if (isMissionTriggered && OnAircraftConnected)
        OnAircraftConnected->OnNotify.Unsubscribe(this, &MissionMarker::ShowMissionMenu);
    triggerMission = false;
    _isPlayerInProximity = false;
    isMissionTriggered = false;
}

void MissionMarker::SetPointActive(bool active) {
    if (Game::UI::AicraftSelectionSystem* point = aircraftSelection.Get()) point->gameObject()->SetActive(active);
}

void MissionMarker::SetFreeFlightPointsActive(bool active) {
    if (Game::UI::AircraftSelections* points = Game::UI::AircraftSelections::Instance()) points->gameObject()->SetActive(active);
}

}  // namespace Game::Core

using Game::Core::MissionMarker;
// The keys are independent of the member names: isPlayerInProximity, for one, belongs to a member
// with a leading underscore. The pilot reference, the camera and globalConnect are not registered
// and are set up at run time.
AERO_TYPE(Game::Core::MissionMarker, "Game.Core.MissionMarker", Engine::Component) {
    t.Field("missionData", &MissionMarker::missionData);
    t.Field("missionName", &MissionMarker::missionName);
    t.Field("stars", &MissionMarker::stars);
    t.Field("aircraftSelection", &MissionMarker::aircraftSelection);
    t.Field("OnAircraftConnected", &MissionMarker::OnAircraftConnected);
    t.Field("OnControlObjectReceived", &MissionMarker::OnControlObjectReceived);
    t.Field("canvas", &MissionMarker::canvas);
    t.Field("canvasEnabled", &MissionMarker::canvasEnabled);
    t.Field("triggerMission", &MissionMarker::triggerMission);
    t.Field("isMissionTriggered", &MissionMarker::isMissionTriggered);
    t.Field("isPlayerInProximity", &MissionMarker::_isPlayerInProximity);
    t.Operation("EnableCanvas", &MissionMarker::EnableCanvas);
    t.Operation("DisableCanvas", &MissionMarker::DisableCanvas);
    t.Operation("EnableMissionPopup", &MissionMarker::EnableMissionPopup);
    t.Operation("ExitMissionPopUp", &MissionMarker::ExitMissionPopUp);
    t.Operation("AcceptMission", &MissionMarker::AcceptMission);
    t.Operation("AcceptMissionContinue", &MissionMarker::AcceptMissionContinue);
    t.Operation("ShowMissionMenu", &MissionMarker::ShowMissionMenu);
    t.Operation("StartMission", &MissionMarker::StartMission);
    t.Operation("AbortMission", &MissionMarker::AbortMission);
    t.Operation("Flush", &MissionMarker::Flush);
    t.Operation("SwitchToAircraftSelections", &MissionMarker::SwitchToAircraftSelections);
}
