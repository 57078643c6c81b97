#pragma once
// The cockpit screen shown while an aircraft is connected: instruments, toggles, buttons and the flight stick.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/foundation/SceneSingleton.h"

namespace Engine {
class Toggle;
class Button;
}  // namespace Engine
namespace Foundation {
class AircraftPhysics;
namespace Events {
class EventChannel;
class IControllableEventChannel;
}  // namespace Events
namespace OnScreen {
class AircraftThrottleSetter;
}
}  // namespace Foundation
namespace Game::Control {
class IControllable;
class AircraftEngine;
}  // namespace Game::Control

namespace Game::UI {

class AircraftControlInterface : public Foundation::SceneSingleton<AircraftControlInterface> {
public:
    // The horizon plate's travel per degree of pitch.
    static constexpr float horizonC = 1.2666667f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ActivateInterface();
    void DeactivateInterface();
    // Bound in the scene to the speed-up toggle's change.
    void SetSpeedUpMode(bool value);

    // Instrument laws, degrees about the needle's z axis.
    static float EngineNeedleAngle(float pitch, float minPitch, float maxPitch);
    static float AirspeedNeedleAngle(float forwardVelocity);
    static float AltitudeNeedleAngle(float height);
    // The horizon plate's local angle and position for the aircraft's world euler angles.
    static void HorizonPose(const Engine::Vector3& aircraftEuler, float& angle, Engine::Vector3& position);

    Engine::GameObject* interface() const { return _interface.Get(); }
    Engine::GameObject* exitVehicle() const { return _exitVehicle.Get(); }
    Engine::Toggle* headLight() const { return _headLight.Get(); }
    Engine::Toggle* wingLight() const { return _wingLight.Get(); }
    Engine::Toggle* backLight() const { return _backLight.Get(); }
    Engine::Toggle* doors() const { return _doors.Get(); }
    Engine::Toggle* seatbelt() const { return _seatbelt.Get(); }
    Engine::Toggle* gear() const { return _gear.Get(); }
    Engine::GameObject* gearPlaceHolder() const { return _gearPlaceHolder.Get(); }
    Engine::Toggle* ctrlTower() const { return _ctrlTower.Get(); }
    Foundation::OnScreen::AircraftThrottleSetter* throttleSetter() const { return _aircraftThrottleSetter.Get(); }
    Engine::Button* brake() const { return _brake.Get(); }
    // The flight stick; its grandparent is the stick's panel.
    Engine::GameObject* pad() const { return _pad.Get(); }
    Engine::Toggle* speedUp() const { return _speedUp.Get(); }
    Engine::Button* fireMissile() const { return _fireMissile.Get(); }
    Engine::Toggle* dropWater() const { return _dropWater.Get(); }
    Engine::Button* dropSupply() const { return _dropSupply.Get(); }
    Foundation::AircraftPhysics* connectedAircraft() const { return aircraft.Get(); }
    Game::Control::AircraftEngine* connectedEngine() const { return aircraftEngine.Get(); }

    Engine::Ref<Engine::GameObject> _interface;
    Engine::Ref<Engine::GameObject> _exitVehicle;
    Engine::Ref<Engine::Toggle> _headLight;
    Engine::Ref<Engine::Toggle> _wingLight;
    Engine::Ref<Engine::Toggle> _backLight;
    Engine::Ref<Engine::Toggle> _doors;
    Engine::Ref<Engine::Toggle> _seatbelt;
    Engine::Ref<Engine::Toggle> _gear;
    Engine::Ref<Engine::GameObject> _gearPlaceHolder;
    Engine::Ref<Engine::Toggle> _ctrlTower;
    Engine::Ref<Foundation::OnScreen::AircraftThrottleSetter> _aircraftThrottleSetter;
    Engine::Ref<Engine::Button> _brake;
    Engine::Ref<Engine::GameObject> _pad;
    Engine::Ref<Engine::Toggle> _speedUp;
    Engine::Ref<Engine::Button> _fireMissile;
    Engine::Ref<Engine::Toggle> _dropWater;
    Engine::Ref<Engine::Button> _dropSupply;
    Engine::Ref<Engine::GameObject> speedBoostPopup;
    Engine::Ref<Engine::GameObject> rpmZeiger;
    Engine::Ref<Engine::GameObject> speedZeiger;
    Engine::Ref<Engine::GameObject> altitudeZeiger;
    Engine::Ref<Engine::GameObject> horizon;
    // The engine on/off switch; the input system turns its changes into the hub's engine event.
    Engine::Ref<Engine::Toggle> aircraftEngineSwitch;
    Engine::Ref<Foundation::AircraftPhysics> aircraft;
    Engine::Ref<Game::Control::AircraftEngine> aircraftEngine;

private:
    void OnControlObject(Game::Control::IControllable* controllable);
    void OnDisconnect();
    // The stick's panel is the object two levels above the pad.
    void ShowStickPanel(bool shown);
    void UpdateInstruments();
    void Unhook();

    Engine::Ref<Foundation::Events::IControllableEventChannel> hookedControl;
    Engine::Ref<Foundation::Events::EventChannel> hookedDisconnect;
};

}  // namespace Game::UI
