#pragma once
// The controllable of a flyable aircraft: turns the player's input into its flight model and systems.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/aircraft/InputReader.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/FloatSO.h"
#include "game/foundation/IControllable.h"
#include "game/foundation/IControllableEventChannel.h"

namespace Engine {
class Collider;
class PhysicMaterial;
class Rigidbody;
class Toggle;
}  // namespace Engine
namespace Foundation {
class AircraftPhysics;
namespace OnScreen {
class CamSwitchButton;
}
}

namespace Game::Control {

class AircraftEngine;
class CameraRotator;
class AircraftAirfoilController;
class AircraftAnimController;
class AircraftBrakeSound;
class AircraftCameraSwitcher;
class AircraftLightManager;
class AircraftSubSystems;

class AircraftInput : public Engine::Component, public IControllable {
public:
    AircraftInput();
    ~AircraftInput() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    Engine::GameObject* self() const override { return _g.Get(); }
    std::string name() const override { return aircraftName; }
    bool isConnected() const override { return connected; }
    void SetIsConnected(bool value) override { connected = value; }
    void Connect(Game::Input::InputReader* reader) override;
    void Disconnect(Game::Input::InputReader* reader) override;
    bool IsUnlocked() const override;

    // Hub listener: the raw throttle.
    void Thrust(float value) { aircraftThrust = value; }
    // Re-applies stick or tilt steering after the control mode changed while connected.
    void UpdateControlConnection();
    // Stick steering; ignored while steering by tilt.
    void Yoke(Engine::Vector2 value);
    // Tilt steering; ignored unless steering by tilt.
    void Yoke3D(Engine::Vector3 value);
    // Gear down grips, gear up slides; edits this aircraft's own copy of the material.
    void UpdateFriction(bool areGearsOn);
    bool HasAnimController() const;
    // The aircraft exploded: control ends if it was the player's.
    void OnAircraftDestroy();

    std::string aircraftName;
    Engine::Ref<Foundation::FloatSO> thrustNeutral;
    Engine::Ref<Foundation::Events::EventChannel> OnVehicleExit;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftConnect;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftDisconnect;
    Engine::Ref<Foundation::Events::IControllableEventChannel> OnAircraftExploded;
    Engine::Ref<Engine::PhysicMaterial> physicMaterial;
    // The free-look pivot; zeroed on every connect and disconnect.
    Engine::Ref<Game::Control::CameraRotator> cameraRotator;
    // A mission holding the aircraft in place keeps the body kinematic even while connected.
    bool holdKinematic = false;

    Engine::Ref<Foundation::AircraftPhysics> aircraftPhysics;
    Engine::Ref<AircraftEngine> aircraftEngine;
    Engine::Ref<AircraftAirfoilController> aircraftAirfoilController;
    // The retractable gear, or none.
    Engine::Ref<AircraftAnimController> aircraftAnimController;
    Engine::Ref<AircraftBrakeSound> aircraftBrakeSound;
    Engine::Ref<AircraftLightManager> aircraftLightManager;
    Engine::Ref<AircraftSubSystems> aircraftSubSystems;
    Engine::Ref<AircraftCameraSwitcher> camSwitcher;
    Engine::Ref<Engine::Rigidbody> airplaneRB;
    std::vector<Engine::Ref<Engine::Collider>> colliders;
    float aircraftThrust = 0;
    Game::Input::InputReader::ControlScheme controlScheme = Game::Input::InputReader::ControlScheme::Desktop;
    float spawnTime = 0;
    bool tiltToSteer = false;
    // The deflection last handed on to the flight model.
    Engine::Vector2 yoke;

private:
    // The tutorial pointers for the engine, throttle and stick after 30 s without flying.
    void FlightGuidelines();
    void SubscribeHub(Game::Input::InputReader* reader);
    void UnsubscribeHub();
    // The cockpit toggles start from this aircraft's state and drive its systems while connected.
    void BindCockpit();
    void UnbindCockpit();

    bool connected = false;
    Engine::Ref<Engine::GameObject> _g;
    // Per-aircraft copy: the authored material is shared by every aircraft.
    std::unique_ptr<Engine::PhysicMaterial> ownMaterial;
    Engine::Subscriptions hubListeners;
    // Cockpit toggle listeners added on connect: the toggle and the token to remove.
    std::vector<std::pair<Engine::Ref<Engine::Toggle>, Engine::EventToken>> toggleListeners;
    // The cockpit's camera button steps this aircraft's camera positions while connected.
    Engine::Ref<Foundation::OnScreen::CamSwitchButton> camButton;
    Engine::EventToken camButtonListener{};
};

}  // namespace Game::Control
