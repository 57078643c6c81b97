/*
 * Asks for control by raising OnPlayerGainedControl with itself, while Connect and Disconnect
 * switch the reader's listeners, the on-foot screen, the character controller and the camera as
 * one set. Boarding and leaving arrive over two channels that Awake subscribes to and OnDestroy
 * lets go. The `connected` flag makes repeated calls harmless and is checked again by each input
 * listener. Apart from this, Update compares the pilot's height with the water and sends a drowned
 * pilot back to the saved place.
 */
#include "game/player/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/CharacterController.h"
#include "game/aircraft/CameraRotator.h"
#include "game/aircraft/InputReader.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerLocationManager.h"
#include "game/ui/MenuInterface.h"

namespace Game::Core {

void PlayerInput::Awake() {
    if (!characterMovement) characterMovement.Reset(GetComponent<CharacterMovement>());
    // Listeners are owned by this component, so they die with it.
    if (OnPlayerEnteredVehicle) {
        // Keeps the channel actually subscribed to, so OnDestroy unsubscribes from that one even
        // if the public field points elsewhere by then.
        subscribedEnter = OnPlayerEnteredVehicle;
        OnPlayerEnteredVehicle->OnNotify.Subscribe(this, [this] {
            if (characterMovement) characterMovement->SitInVehicle();
        });
    }
    if (OnPlayerExitVehicle) {
        subscribedExit = OnPlayerExitVehicle;
        OnPlayerExitVehicle->OnNotify.Subscribe(this, [this] {
            // The pilot leaves the vehicle before claiming control, so that the mover is back on
            // foot when input is connected.
            if (characterMovement) characterMovement->ExitVehicle();
            ConnectPlayer();
        });
    }
}

void PlayerInput::Start() {
    _self.Reset(gameObject());
    ocean.Reset(Engine::GameObject::FindWithTag("Water"));
    // The pilot is placed before control is claimed, because Connect copies the pilot's rotation
    // to the camera pivot.
    Game::Systems::PlayerLocationManager::Instance()->SetPlayerLocation();
    ConnectPlayer();
}

void PlayerInput::Update() {
    if (!ocean) ocean.Reset(Engine::GameObject::FindWithTag("Water"));
    Engine::GameObject* water = ocean.Get();
    if (water == nullptr) return;
    // Drowning starts more than 0.75 below the surface: with the water at 0, a height of -0.7 is
    // still alive and -0.8 is not. Both heights are running positions, so the origin's shift
    // cancels out.
    if (transform()->position().y - water->transform()->position().y >= -0.75f) return;
    // Listeners hear of the death while the pilot is still in the water; the move comes
    // afterwards.
    OnDie.Raise();
    Game::Systems::PlayerLocationManager::Instance()->SetPlayerLocation();
}

void PlayerInput::ShowOnFootScreen(bool show) {
    auto* screen = Game::UI::CharacterControlInterface::FindInstance();
    if (screen == nullptr) return;
    if (show) screen->ActivateInterface();
    else screen->DeactivateInterface();
}

void PlayerInput::Connect(Game::Input::InputReader* reader) {
    // A second call changes nothing, not even the reader; Disconnect has to come first.
    if (connected) return;
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) menu->LogScreen(Game::UI::MissionInterface::IngameScreenName(), true);
    ShowOnFootScreen(true);
    // Set before subscribing, since the listeners ignore input while it is false.
    connected = true;
    SubscribeHub(reader);
    if (cameraRotator) cameraRotator->transform()->SetRotation(transform()->rotation());
    if (auto* controller = GetComponent<Engine::CharacterController>()) controller->SetEnabled(true);
    if (virtualCamera) virtualCamera->SetActive(true);
}

void PlayerInput::Disconnect(Game::Input::InputReader*) {
    if (!connected) return;
    ShowOnFootScreen(false);
    connected = false;
    UnsubscribeHub();
    // `_self` is empty before Start and after OnDestroy. The input is already released at this
    // point, and the steps on scene objects are skipped.
    if (!_self) return;
    if (auto* controller = GetComponent<Engine::CharacterController>()) controller->SetEnabled(false);
    if (virtualCamera) virtualCamera->SetActive(false);
    if (auto* screen = Game::UI::CharacterControlInterface::FindInstance())
        if (screen->selectAircraft) screen->selectAircraft->gameObject()->SetActive(false);
}

void PlayerInput::SubscribeHub(Game::Input::InputReader* reader) {
    // Dropping the old listeners first keeps one input from being handled twice. A null reader
    // leaves none subscribed.
    UnsubscribeHub();
    if (reader == nullptr) return;
    // Each listener checks the connection: a raise that began before a hand-over still reaches it once.
    auto add = [this, reader](auto& event, auto fn) { hubListeners.Add(reader, this, event, fn); };
    add(reader->Movement, [this](Engine::Vector2 v) {
        if (connected) Move(v);
    });
    add(reader->VehicleInteraction, [this] {
        if (connected && characterMovement) characterMovement->EnterClosestVehicle();
    });
    add(reader->CameraFreeLook, [this](Engine::Vector2 d) {
        if (connected && cameraRotator) cameraRotator->RotateCam(d);
    });
}

void PlayerInput::UnsubscribeHub() {
    hubListeners.Clear();
}

void PlayerInput::Move(Engine::Vector2 value) {
    // The second input axis becomes z, and height stays 0: an input of (0, 1) gives the direction
    // (0, 0, 1).
    if (characterMovement) characterMovement->direction = {value.x, 0, value.y};
}

void PlayerInput::ConnectPlayer() {
    if (OnPlayerGainedControl) OnPlayerGainedControl->RaiseEvent(this);
}

void PlayerInput::OnDestroy() {
    // Raised before `_self` is reset, so a Disconnect that follows from it can still switch off
    // the controller and camera. A pilot without control stays quiet, so another controllable
    // keeps its turn.
    if (connected && OnPlayerGainedControl) OnPlayerGainedControl->RaiseEvent(nullptr);
    UnsubscribeHub();
    _self.Reset();
    if (subscribedEnter) subscribedEnter->OnNotify.UnsubscribeAll(this);
    if (subscribedExit) subscribedExit->OnNotify.UnsubscribeAll(this);
    if (auto* screen = Game::UI::CharacterControlInterface::FindInstance())
        if (screen->selectAircraft) screen->selectAircraft->gameObject()->SetActive(false);
}

}  // namespace Game::Core

// The connection, the water and the subscribed channels are left out, because Awake, Start and
// Connect set them up while running.
AERO_TYPE(Game::Core::PlayerInput, "Game.Core.PlayerInput", Engine::Component) {
    using P = Game::Core::PlayerInput;
    t.Field("cameraRotator", &P::cameraRotator);
    t.Field("virtualCamera", &P::virtualCamera);
    t.Field("OnPlayerGainedControl", &P::OnPlayerGainedControl);
    t.Field("OnPlayerExitVehicle", &P::OnPlayerExitVehicle);
    t.Field("OnPlayerEnteredVehicle", &P::OnPlayerEnteredVehicle);
    t.Field("characterMovement", &P::characterMovement);
    t.Operation("ConnectPlayer", &P::ConnectPlayer);
}
