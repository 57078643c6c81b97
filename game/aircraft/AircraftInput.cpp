/*
 * Turns the player's input into the flight model, engine, brakes, lights and cameras of one
 * aircraft. Start collects the components, Connect subscribes to the input reader and the cockpit
 * widgets, and Disconnect undoes both. In between, reader events store the throttle and yoke or
 * pass them straight on, while Update feeds the throttle to the physics each frame and decides
 * whether the body is kinematic. The connected flag gates nearly all of this, so it is set before
 * the listeners are added and checked inside each reader listener.
 */
#include "game/aircraft/AircraftInput.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Finds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Button.h"
#include "game/aircraft/AircraftAirfoilController.h"
#include "game/aircraft/AircraftAnimController.h"
#include "game/aircraft/AircraftBrakeSound.h"
#include "game/aircraft/AircraftCameraSwitcher.h"
#include "game/aircraft/AircraftExplosion.h"
#include "game/aircraft/AircraftLightManager.h"
#include "game/aircraft/AircraftSubSystems.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/aircraft/AircraftThrottleSetter.h"
#include "game/aircraft/CamSwitchButton.h"
#include "game/aircraft/CameraRotator.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionInterface.h"
#include "game/ui/MenuInterface.h"

namespace Game::Control {

namespace {
constexpr float GuidelinesAfterSeconds = 30;

// Turns the free-look pivot back to straight ahead, so a view left rotated does not carry over to
// the next connection. An empty reference is skipped.
void ZeroPivot(const Engine::Ref<Game::Control::CameraRotator>& pivot) {
    if (pivot) pivot->transform()->SetLocalRotation(Engine::Quaternion::Identity());
}

void Show(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(active);
}

// Needed on disconnect because FlightGuidelines runs only while connected and so could no longer
// hide a pointer it had shown.
void HidePointers(Game::UI::MissionInterface& screen) {
    Show(screen.enginePointer, false);
    Show(screen.throttlePointer, false);
    Show(screen.steerPointer, false);
}
}  // namespace

AircraftInput::AircraftInput() = default;
AircraftInput::~AircraftInput() = default;

// The object answers `self` from creation: the menu may reach a controllable before its first frame.
void AircraftInput::Awake() { _g.Reset(gameObject()); }

// Looks up only the references that are still empty, so one assigned beforehand wins over a
// component on this object. The animation controller is not looked up: left empty, it means the
// gear is fixed.
void AircraftInput::Start() {
    if (!aircraftPhysics) aircraftPhysics.Reset(GetComponent<Foundation::AircraftPhysics>());
    if (!aircraftEngine) aircraftEngine.Reset(GetComponent<AircraftEngine>());
    if (!aircraftAirfoilController) aircraftAirfoilController.Reset(GetComponent<AircraftAirfoilController>());
    if (!aircraftBrakeSound) aircraftBrakeSound.Reset(GetComponent<AircraftBrakeSound>());
    if (!aircraftLightManager) aircraftLightManager.Reset(GetComponent<AircraftLightManager>());
    if (!aircraftSubSystems) aircraftSubSystems.Reset(GetComponent<AircraftSubSystems>());
    if (!camSwitcher) camSwitcher.Reset(GetComponent<AircraftCameraSwitcher>());
    // Starting at neutral makes the first Update produce a thrust input of 0 rather than the
    // reverse value of -1.
    if (thrustNeutral) aircraftThrust = thrustNeutral->value();
    if (auto* explosion = GetComponent<AircraftExplosion>())
        explosion->OnAircraftExplosion.Subscribe(this, &AircraftInput::OnAircraftDestroy);
    _g.Reset(gameObject());
    // Cached once for UpdateFriction, so a collider added later keeps its own material.
    colliders.clear();
    for (Engine::Collider* c : GetComponentsInChildren<Engine::Collider>(true)) colliders.emplace_back(c);
    airplaneRB.Reset(GetComponent<Engine::Rigidbody>());
    // Starts the three-second settling time that Update grants an aircraft nobody controls.
    spawnTime = Game::Core::GlobalVariables::time();
    if (physicMaterial) {
        // UpdateFriction writes into this copy, which leaves the shared authored material
        // unchanged. Without an authored material there is no copy and UpdateFriction does
        // nothing.
        ownMaterial = std::make_unique<Engine::PhysicMaterial>();
        ownMaterial->CopyValuesFrom(*physicMaterial);
    }
}

void AircraftInput::Update() {
    float n = thrustNeutral ? thrustNeutral->value() : 0.0f;
    float a = aircraftThrust;
    // Maps the raw throttle to a signed input around neutral: below it the result is a flat -1 for
    // reverse, above it a share of the remaining travel. With neutral 0.2, a throttle of 0.6 gives
    // (0.6 - 0.2) / (1 - 0.2) = 0.5. A neutral of 1 or more would divide by zero or flip the sign,
    // so it yields 0.
    float m = a < n ? -1.0f : (n < 1 ? (a - n) / (1 - n) : 0.0f);
    Foundation::AircraftPhysics* physics = aircraftPhysics.Get();
    // A stopped engine gives 0 whatever the lever says, while the engine component below still
    // receives the raw throttle.
    if (physics != nullptr) physics->SetThrustInput(physics->isEngineStarted ? m : 0.0f);
    if (AircraftEngine* engine = aircraftEngine.Get()) engine->SetThrustValue(a);

    Engine::Rigidbody* body = airplaneRB.Get();
    float speed = body != nullptr ? body->velocity().Magnitude() : 0.0f;
    if (connected) {
        // Written every frame, so changing holdKinematic takes effect on the next one, and an
        // aircraft frozen while parked is released on connecting.
        if (body != nullptr) body->isKinematic = holdKinematic;
        auto* cockpit = Game::UI::AircraftControlInterface::FindInstance();
        if (Engine::GameObject* exit = cockpit != nullptr ? cockpit->_exitVehicle.Get() : nullptr) {
            auto* mission = Game::UI::MissionInterface::FindInstance();
            bool inMission = mission != nullptr && mission->isInMission;
            bool onGround =
                physics != nullptr && physics->aircraftState == Foundation::AircraftPhysics::AircraftState::OnGround;
            // Leaving is offered only outside a mission, with the state on the ground and the
            // speed below 5. Without a physics component onGround stays false and the button stays
            // hidden.
            exit->SetActive(!inMission && onGround && speed < 5);
        }
        FlightGuidelines();
    } else if (body != nullptr) {
        // An uncontrolled aircraft stays dynamic for its first 3 seconds so it can settle on its
        // wheels, then freezes whenever it is slower than 0.5. One that is still rolling stays
        // dynamic until it slows down.
        body->isKinematic = speed < 0.5f && Game::Core::GlobalVariables::time() - spawnTime > 3;
    }
}

// Shows exactly one pointer for the next step of taking off: engine while it is off, throttle
// while the input is at most 0.1, then the stick. The physics keeps refreshing lastFlightTime in
// flight and while nobody controls the aircraft, so the 30 seconds count from taking control or
// from the last flight step.
void AircraftInput::FlightGuidelines() {
    auto* screen = Game::UI::MissionInterface::FindInstance();
    Foundation::AircraftPhysics* physics = aircraftPhysics.Get();
    if (screen == nullptr || physics == nullptr) return;
    if (Game::Core::GlobalVariables::time() - physics->lastFlightTime > GuidelinesAfterSeconds) {
        bool running = physics->isEngineStarted;
        bool throttleOpen = running && physics->thrustInput() > 0.1f;
        Show(screen->enginePointer, !running);
        Show(screen->throttlePointer, running && !throttleOpen);
        Show(screen->steerPointer, throttleOpen);
        return;
    }
    // Mission 2 shows the engine pointer itself; in any other mission it stays hidden.
    Engine::GameObject* engine = screen->enginePointer.Get();
    // The active check comes first so that the scene is searched for a mission only while there is
    // a pointer to hide.
    if (engine != nullptr && engine->activeSelf()) {
        auto* mission = Engine::FindObjectOfType<Game::Systems::Missions::Mission>();
        if (mission != nullptr && !(mission->missionData && mission->missionData->id() == 2)) engine->SetActive(false);
    }
    Show(screen->throttlePointer, false);
    Show(screen->steerPointer, false);
}

// A second call while connected is ignored, which prevents repeated events and interface
// activation.
void AircraftInput::Connect(Game::Input::InputReader* reader) {
    if (connected) return;
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) menu->LogScreen(Game::UI::MissionInterface::IngameScreenName(), true);
    if (auto* cockpit = Game::UI::AircraftControlInterface::FindInstance()) cockpit->ActivateInterface();
    // Set before the event is raised and the listeners are added, since each of them drops its
    // input while this is false.
    connected = true;
    if (OnAircraftConnect) OnAircraftConnect->RaiseEvent();
    controlScheme = Game::Input::InputReader::ControlScheme::Android;
    // Turns on the altitude measurement and idle drag in the physics, which are skipped for an
    // uncontrolled aircraft.
    if (aircraftPhysics) aircraftPhysics->isControlled = true;
    SubscribeHub(reader);
    ZeroPivot(cameraRotator);
    BindCockpit();
    if (camSwitcher) camSwitcher->Initialize();
}

// The cockpit is deactivated even when this aircraft was not connected; everything after the check
// runs once per connection.
void AircraftInput::Disconnect(Game::Input::InputReader*) {
    auto* cockpit = Game::UI::AircraftControlInterface::FindInstance();
    if (cockpit != nullptr) cockpit->DeactivateInterface();
    if (!connected) return;
    // Cleared before the event goes out, so a listener that asks isConnected sees the new state,
    // and input raised from here on is ignored.
    connected = false;
    if (OnAircraftDisconnect) OnAircraftDisconnect->RaiseEvent();
    if (aircraftEngine) aircraftEngine->TurnOffEngine();
    if (aircraftPhysics) aircraftPhysics->isControlled = false;
    UnsubscribeHub();
    ZeroPivot(cameraRotator);
    UnbindCockpit();
    if (cockpit != nullptr)
        if (Engine::Toggle* speedUp = cockpit->_speedUp.Get()) speedUp->SetIsOn(false);
    if (auto* screen = Game::UI::MissionInterface::FindInstance()) HidePointers(*screen);
    if (camSwitcher) camSwitcher->DeactivateCameras();
    if (cockpit != nullptr) cockpit->DeactivateInterface();
}

// Old listeners are dropped first, so subscribing again never delivers an input twice. A null
// reader leaves the aircraft with no listeners.
void AircraftInput::SubscribeHub(Game::Input::InputReader* reader) {
    UnsubscribeHub();
    if (reader == nullptr) return;
    // Each listener checks the connection: a raise that began before a hand-over still reaches it once.
    auto add = [this, reader](auto& event, auto fn) { hubListeners.Add(reader, this, event, fn); };
    // The value is stored for Update and also sent to the engine at once, so the engine does not
    // wait for the next frame.
    add(reader->Thrust, [this](float v) {
        if (!connected) return;
        Thrust(v);
        if (aircraftEngine) aircraftEngine->SetThrustValue(v);
    });
    UpdateControlConnection();
    // Both yoke events stay subscribed, and tiltToSteer decides which handler acts. Changing the
    // control mode therefore needs only UpdateControlConnection, not a new subscription.
    add(reader->Yoke, [this](Engine::Vector2 v) {
        if (connected) Yoke(v);
    });
    add(reader->Yoke3D, [this](Engine::Vector3 v) {
        if (connected) Yoke3D(v);
    });
    add(reader->Brake, [this](float b) {
        if (!connected) return;
        if (aircraftPhysics) aircraftPhysics->Brake(b);
        if (aircraftBrakeSound) aircraftBrakeSound->Brake(b);
        // The setter sits on the cockpit's throttle slider, not on the aircraft.
        if (auto* cockpit = Game::UI::AircraftControlInterface::FindInstance())
            if (auto* setter = cockpit->throttleSetter()) setter->SetBrake(b);
    });
    add(reader->EngineStateChanged, [this](bool on) {
        if (connected && aircraftEngine) aircraftEngine->SetEngineState(on);
    });
    // Only announces the wish to leave; this listener does not disconnect the aircraft itself.
    add(reader->VehicleInteraction, [this] {
        if (connected && OnVehicleExit) OnVehicleExit->RaiseEvent();
    });
    add(reader->CameraFreeLook, [this](Engine::Vector2 d) {
        if (connected && cameraRotator) cameraRotator->RotateCam(d);
    });
}

void AircraftInput::UnsubscribeHub() {
    hubListeners.Clear();
}

bool AircraftInput::HasAnimController() const { return static_cast<bool>(aircraftAnimController); }

// Copies the aircraft's state into the toggles first and adds the listeners afterwards. Unbinding
// at the start keeps a repeated call from doubling them.
void AircraftInput::BindCockpit() {
    UnbindCockpit();
    auto* cockpit = Game::UI::AircraftControlInterface::FindInstance();
    if (cockpit == nullptr) return;
    AircraftLightManager* lights = aircraftLightManager.Get();
    AircraftSubSystems* systems = aircraftSubSystems.Get();
    // Set without notifying, so showing the current state does not run listeners as if the player
    // had pressed the toggle.
    auto set = [](Engine::Toggle* t, bool on) {
        if (t != nullptr) t->SetIsOnWithoutNotify(on);
    };
    if (lights != nullptr) {
        set(cockpit->headLight(), lights->isHeadLightOn);
        set(cockpit->backLight(), lights->isBackLightOn);
        set(cockpit->wingLight(), lights->isWingLightOn);
    }
    if (systems != nullptr) {
        set(cockpit->seatbelt(), systems->isSeatbeltOn);
        set(cockpit->doors(), systems->isDoorOpen);
    }
    set(cockpit->ctrlTower(), true);

    // Keeps the token beside the toggle, as UnbindCockpit needs both to remove exactly this
    // listener.
    auto listen = [this](Engine::Toggle* t, auto fn) {
        if (t == nullptr) return;
        toggleListeners.emplace_back(Engine::Ref<Engine::Toggle>(t), t->onValueChanged.AddListener(this, fn));
    };
    if (lights != nullptr) {
        // The listeners hold a reference and test it on each call, because the cockpit's toggles
        // can outlive this aircraft's components.
        Engine::Ref<AircraftLightManager> l(lights);
        listen(cockpit->headLight(), [l](bool on) { if (l) l->SetHeadLights(on); });
        listen(cockpit->wingLight(), [l](bool on) { if (l) l->SetWingLights(on); });
        listen(cockpit->backLight(), [l](bool on) { if (l) l->SetBacklight(on); });
    }
    if (systems != nullptr) {
        Engine::Ref<AircraftSubSystems> d(systems);
        listen(cockpit->doors(), [d](bool on) { if (d) d->SetDoor(on); });
        listen(cockpit->seatbelt(), [d](bool on) { if (d) d->SetSeatbelt(on); });
    }
    Engine::Toggle* gear = cockpit->gear();
    bool retractable = HasAnimController();
    // With fixed gear the toggle is disabled and the placeholder shown; with retractable gear it
    // is the other way round.
    if (gear != nullptr) gear->SetInteractable(retractable);
    if (Engine::GameObject* placeholder = cockpit->gearPlaceHolder()) placeholder->SetActive(!retractable);
    if (retractable) {
        Engine::Ref<AircraftAnimController> g = aircraftAnimController;
        // One toggle drives two listeners: one moves the gear, the other adapts the friction of
        // the body's colliders to it.
        listen(gear, [g](bool open) { if (g) g->SetGears(open); });
        listen(gear, [this](bool open) { UpdateFriction(open); });
    }
    Engine::GameObject* panel = cockpit->interface();
    auto* button = panel != nullptr ? panel->GetComponentInChildren<Foundation::OnScreen::CamSwitchButton>(true) : nullptr;
    if (button != nullptr && camSwitcher) {
        Engine::Ref<AircraftCameraSwitcher> s = camSwitcher;
        camButton.Reset(button);
        camButtonListener = button->OnCamSwitchPressed.AddListener(this, [s] { if (s) s->NextCamera(); });
    }
}

// Can be called repeatedly: the list is emptied and the button reference reset, so a second call
// finds nothing to remove. Toggles that are already gone are skipped.
void AircraftInput::UnbindCockpit() {
    for (auto& [toggle, token] : toggleListeners)
        if (Engine::Toggle* t = toggle.Get()) t->onValueChanged.RemoveListener(token);
    toggleListeners.clear();
    if (auto* button = camButton.Get()) button->OnCamSwitchPressed.RemoveListener(camButtonListener);
    camButton.Reset();
}

// Compares the exact aircraftName with the saved list, so renaming an aircraft makes it count as
// locked in existing saves.
bool AircraftInput::IsUnlocked() const {
    auto& planes = Foundation::SaveData::instance()->unlockedPlanes();
    return std::find(planes.begin(), planes.end(), aircraftName) != planes.end();
}

void AircraftInput::UpdateControlConnection() {
    tiltToSteer = Foundation::SaveData::instance()->controlModeValue() == Foundation::SaveData::ControlMode::tilt;
}

// The value is passed on without limiting its length, unlike in Yoke3D.
void AircraftInput::Yoke(Engine::Vector2 value) {
    if (tiltToSteer) return;
    yoke = value;
    if (aircraftPhysics) aircraftPhysics->yoke = value;
    if (aircraftAirfoilController) aircraftAirfoilController->yoke = value;
}

void AircraftInput::Yoke3D(Engine::Vector3 value) {
    if (!tiltToSteer) return;
    Engine::Vector2 v{value.x, value.y};
    // Limits the deflection to length 1 and keeps its direction; z is dropped. For example (0.9,
    // 1.2) has length 1.5 and becomes (0.6, 0.8), while shorter values pass unchanged.
    if (v.SqrMagnitude() > 1) v = v / v.Magnitude();
    yoke = v;
    if (aircraftPhysics) aircraftPhysics->yoke = v;
    if (aircraftAirfoilController) aircraftAirfoilController->yoke = v;
}

// True sets static and dynamic friction to 0.5 and 0.3, false sets both to 5. The colliders share
// one copy, so its values apply to all of them at once. Wheel colliders are left out.
void AircraftInput::UpdateFriction(bool areGearsOn) {
    if (!ownMaterial) return;
    ownMaterial->staticFriction = areGearsOn ? 0.5f : 5.0f;
    ownMaterial->dynamicFriction = areGearsOn ? 0.3f : 5.0f;
    for (auto& c : colliders)
        if (c && dynamic_cast<Engine::WheelCollider*>(c.Get()) == nullptr) c->sharedMaterial.Reset(ownMaterial.get());
}

void AircraftInput::OnAircraftDestroy() {
    // Raised with a null controllable, and only if the player was flying this aircraft; other
    // explosions go unreported here.
    if (connected && OnAircraftExploded) OnAircraftExploded->RaiseEvent(nullptr);
}

void AircraftInput::OnDestroy() {
    // An aircraft destroyed under the player's control reports null as the controlled object, so
    // listeners do not go on using it.
    if (connected) {
        auto* globals = Game::Core::GlobalVariables::FindInstance();
        if (globals != nullptr && globals->OnControlObjectReceived)
            globals->OnControlObjectReceived->RaiseEvent(nullptr);
    }
    // The listeners capture this object, so they must be gone before it is.
    UnsubscribeHub();
    UnbindCockpit();
    _g.Reset();
}

}  // namespace Game::Control

// The names are written out by hand, so renaming a member does not change its registered name.
// Physics, engine and airfoil controller are not listed; Start finds them on the object.
AERO_TYPE(Game::Control::AircraftInput, "Game.Control.AircraftInput", Engine::Component) {
    using A = Game::Control::AircraftInput;
    t.Field("aircraftName", &A::aircraftName);
    t.Field("thrustNeutral", &A::thrustNeutral);
    t.Field("OnVehicleExit", &A::OnVehicleExit);
    t.Field("OnAircraftConnect", &A::OnAircraftConnect);
    t.Field("OnAircraftDisconnect", &A::OnAircraftDisconnect);
    t.Field("OnAircraftExploded", &A::OnAircraftExploded);
    t.Field("physicMaterial", &A::physicMaterial);
    t.Field("cameraRotator", &A::cameraRotator);
    t.Field("holdKinematic", &A::holdKinematic);
    t.Field("aircraftAnimController", &A::aircraftAnimController);
    t.Field("aircraftBrakeSound", &A::aircraftBrakeSound);
    t.Field("aircraftLightManager", &A::aircraftLightManager);
    t.Field("aircraftSubSystems", &A::aircraftSubSystems);
    t.Field("camSwitcher", &A::camSwitcher);
    t.Operation("UpdateControlConnection", &A::UpdateControlConnection);
    t.Operation("UpdateFriction", &A::UpdateFriction);
    t.Operation("OnAircraftDestroy", &A::OnAircraftDestroy);
}
