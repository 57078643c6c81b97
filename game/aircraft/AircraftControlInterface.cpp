/*
 * Turns the cockpit's needles and horizon plate to match the connected aircraft, and handles the
 * stick panel and the speed-up toggle. Two global channels supply the aircraft: OnControlObject()
 * looks up its physics and engine components, and OnDisconnect() clears them. Update() moves the
 * instruments only while a physics component is held. The angle laws are static functions of plain
 * numbers, so they need no scene; UpdateInstruments() feeds them and applies the results.
 */
#include "game/aircraft/AircraftControlInterface.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/aircraft/AircraftThrottleSetter.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/missions/DeliveryAgency.h"
#include "game/missions/SideMissionPrompt.h"
#include "game/player/CharacterControlInterface.h"
#include "game/ui/InterfaceSFX.h"

namespace Game::UI {

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

void SetShown(Engine::GameObject* go, bool shown) {
    if (go != nullptr) go->SetActive(shown);
}

constexpr int speedUpMission = 6;

}  // namespace

// Two straight pieces meet at 45 degrees: from 110 at pitch 0 to 45 at minPitch, then on to -105
// at maxPitch. With limits 0.9 and 1.1, a pitch of 1.0 gives u = 0.5 and an angle of 45 - 75 =
// -30.
float AircraftControlInterface::EngineNeedleAngle(float pitch, float minPitch, float maxPitch) {
    if (pitch >= minPitch) {
        float span = maxPitch - minPitch;
        // Equal limits would divide by zero; the needle then goes to the top of its scale.
        float u = span > 0 ? Clamp01((pitch - minPitch) / span) : 1.0f;
        return 45 - u * 150;
    }
    // Below idle only while the sound spins up or down.
    if (minPitch <= 0) return 110;
    // minPitch is above zero here, so the division is defined. A pitch of 0.45 against 0.9 gives
    // 110 - 32.5 = 77.5.
    return 110 - Clamp01(pitch / minPitch) * 65;
}

float AircraftControlInterface::AirspeedNeedleAngle(float forwardVelocity) {
    // Metres per second become km/h by 3.6 and miles per hour by 0.621. One full turn stands for
    // 250 mph, so 50 m/s is about 111.8 mph and -161 degrees.
    float mph = forwardVelocity * 0.621f * 3.6f;
    return mph * -360.0f / 250.0f;
}

float AircraftControlInterface::AltitudeNeedleAngle(float height) {
    float thousandsOfFeet = height * 3.28f / 1000.0f;
    // One turn per thousand feet, without a clamp: 500 m is 1.64 thousand feet, or -590.4 degrees,
    // which is one full turn and 230.4 degrees more.
    return thousandsOfFeet * -360.0f;
}

void AircraftControlInterface::HorizonPose(const Engine::Vector3& euler, float& angle, Engine::Vector3& position) {
    float r = euler.z;
    // Brings pitch into a signed range around level: 350 becomes -10, while 10 stays 10. Without
    // this, a slight pitch to one side of level would throw the plate far off.
    float q = euler.x > 180 ? euler.x - 360 : std::fabs(euler.x);
    float rad = r * Engine::Mathf::Deg2Rad;
    // The plate turns against the bank, as the real horizon does seen from the cockpit.
    angle = -r;
    // The offset points along the plate's own up axis after its turn by -r, so the plate slides in
    // the direction it is tilted. A pitch of 10 gives about (0, 12.67) at roll 0 and about (12.67,
    // 0) at roll 90.
    position = Engine::Vector3(q * std::sin(rad) * horizonC, q * horizonC * std::cos(rad), 0);
}

void AircraftControlInterface::Awake() {
    SceneSingleton<AircraftControlInterface>::Awake();
    // An instance that is no longer alive, or is not the one the singleton holds, must not
    // subscribe; otherwise two screens would answer the same event.
    if (!IsAlive() || Stored().Get() != this) return;
    using Foundation::SaveData;
    SaveData::OnControlMode().stickPanel.Subscribe(
        this, [this](SaveData::ControlMode mode) { ShowStickPanel(mode == SaveData::ControlMode::joystick); });
}

void AircraftControlInterface::ShowStickPanel(bool shown) {
    Engine::GameObject* pad = this->pad();
    if (pad == nullptr) return;
    Engine::Transform* parent = pad->transform()->parent();
    Engine::Transform* grandparent = parent != nullptr ? parent->parent() : nullptr;
    // A pad with fewer than two ancestors has no panel to switch, so the call does nothing.
    if (grandparent == nullptr) return;
    grandparent->gameObject()->SetActive(shown);
}

void AircraftControlInterface::Start() {
    auto* globals = Core::GlobalVariables::FindInstance();
    // Without the game's globals there is no control channel: the instruments stay idle.
    if (globals == nullptr) return;
    if (auto* channel = globals->OnControlObjectReceived.Get()) {
        channel->OnNotify.Subscribe(this, &AircraftControlInterface::OnControlObject);
        hookedControl = channel;
    }
    if (auto* channel = globals->OnAircraftDisconnect.Get()) {
        channel->OnNotify.Subscribe(this, &AircraftControlInterface::OnDisconnect);
        hookedDisconnect = channel;
    }
}

void AircraftControlInterface::OnDestroy() { Unhook(); }

// Works on the channels stored by Start(), so it does not need to find the globals again during
// teardown. Clearing the refs makes a second call do nothing.
void AircraftControlInterface::Unhook() {
    if (auto* channel = hookedControl.Get()) channel->OnNotify.UnsubscribeAll(this);
    if (auto* channel = hookedDisconnect.Get()) channel->OnNotify.UnsubscribeAll(this);
    hookedControl.Reset();
    hookedDisconnect.Reset();
}

// A null controllable, or one without these components, clears both refs. Taking control of
// something other than an aircraft therefore stops the instruments as well.
void AircraftControlInterface::OnControlObject(Game::Control::IControllable* controllable) {
    Engine::GameObject* self = controllable != nullptr ? controllable->self() : nullptr;
    aircraft = self != nullptr ? self->GetComponent<Foundation::AircraftPhysics>() : nullptr;
    aircraftEngine = self != nullptr ? self->GetComponent<Game::Control::AircraftEngine>() : nullptr;
}

void AircraftControlInterface::OnDisconnect() {
    aircraft.Reset();
    aircraftEngine.Reset();
}

void AircraftControlInterface::Update() {
    if (aircraft) UpdateInstruments();
}

void AircraftControlInterface::UpdateInstruments() {
    Foundation::AircraftPhysics* plane = aircraft.Get();
    if (Engine::GameObject* needle = rpmZeiger.Get()) {
        Game::Control::AircraftEngine* engine = aircraftEngine.Get();
        float pitch = engine != nullptr ? engine->engineValue() : 0.0f;
        float lo = engine != nullptr ? engine->GetEngineMinPitch() : 0.9f;
        float hi = engine != nullptr ? engine->GetEngineMaxPitch() : 1.1f;
        needle->transform()->SetEulerAngles({0, 0, EngineNeedleAngle(pitch, lo, hi)});
    }
    if (Engine::GameObject* needle = speedZeiger.Get())
        needle->transform()->SetEulerAngles({0, 0, AirspeedNeedleAngle(plane->forwardVelocity())});
    Engine::Transform* body = plane->transform();
    if (Engine::GameObject* needle = altitudeZeiger.Get())
        needle->transform()->SetLocalEulerAngles({0, 0, AltitudeNeedleAngle(body->position().y)});
    if (Engine::GameObject* plate = horizon.Get()) {
        float angle = 0;
        Engine::Vector3 offset;
        HorizonPose(body->eulerAngles(), angle, offset);
        plate->transform()->SetLocalEulerAngles({0, 0, angle});
        // Interface elements are placed by their rectangle, not their transform.
        if (auto* rect = plate->GetComponent<Engine::RectTransform>())
            rect->anchoredPosition = Engine::Vector2(offset.x, offset.y);
        else
            plate->transform()->SetLocalPosition(offset);
    }
}

void AircraftControlInterface::ActivateInterface() {
    SetShown(_interface.Get(), true);
    if (auto* onFoot = CharacterControlInterface::FindInstance()) {
        SetShown(onFoot->missionPopup.Get(), false);
        SetShown(onFoot->sideMissionPopup.Get(), false);
    }
    // Put back on at every activation, whatever position the previous flight left it in.
    if (Engine::Toggle* gearToggle = _gear.Get()) gearToggle->SetIsOn(true);
}

void AircraftControlInterface::DeactivateInterface() { SetShown(_interface.Get(), false); }

// Speed-up is granted while the delivery agency is active or once its deliveries are complete; the
// toggle then chooses between scale 2 and 1. Otherwise the request is refused with a popup if the
// required mission is not in the save, or with the side mission prompt if it is.
void AircraftControlInterface::SetSpeedUpMode(bool value) {
    if (auto* sfx = InterfaceSFX::Instance()) sfx->PlayClick();
    auto save = Foundation::SaveData::instance();
    auto* agency = Game::Systems::SideMissions::DeliveryAgency::FindInstance();
    using Game::Systems::SideMissions::DeliveryAgency;
    // A missing save counts as nothing delivered, and further down as the mission not done, so
    // without one only an active agency unlocks the speed-up.
    bool unlocked = (agency != nullptr && agency->isActive) ||
                    (save != nullptr && DeliveryAgency::DeliveredCount(save->deliveryAgency()) == DeliveryAgency::targetCount);
    if (unlocked) {
        float scale = value ? 2.0f : 1.0f;
        if (auto* globals = Core::GlobalVariables::FindInstance()) globals->SetTimeScale(scale);
        // Set apart from the globals, so game speed changes even when no globals instance exists.
        Engine::Time::SetTimeScale(scale);
        return;
    }
    bool missionDone = save != nullptr && save->missions().ContainsKey(speedUpMission);
    if (!missionDone) SetShown(speedBoostPopup.Get(), true);
    else if (auto* prompt = Game::Systems::SideMissions::SideMissionPrompt::FindInstance()) prompt->ShowPrompt();
    // A refused request must not leave the toggle showing a speed-up that is not running.
    if (Engine::Toggle* toggle = _speedUp.Get()) toggle->SetIsOn(false);
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::AircraftControlInterface, "Game.UI.AircraftControlInterface", Engine::Component) {
    using A = Game::UI::AircraftControlInterface;
    t.Field("_interface", &A::_interface);
    t.Field("_exitVehicle", &A::_exitVehicle);
    t.Field("_headLight", &A::_headLight);
    t.Field("_wingLight", &A::_wingLight);
    t.Field("_backLight", &A::_backLight);
    t.Field("_doors", &A::_doors);
    t.Field("_seatbelt", &A::_seatbelt);
    t.Field("_gear", &A::_gear);
    t.Field("_gearPlaceHolder", &A::_gearPlaceHolder);
    t.Field("_ctrlTower", &A::_ctrlTower);
    t.Field("_aircraftThrottleSetter", &A::_aircraftThrottleSetter);
    t.Field("_brake", &A::_brake);
    t.Field("_pad", &A::_pad);
    t.Field("_speedUp", &A::_speedUp);
    t.Field("_fireMissile", &A::_fireMissile);
    t.Field("_dropWater", &A::_dropWater);
    t.Field("_dropSupply", &A::_dropSupply);
    t.Field("speedBoostPopup", &A::speedBoostPopup);
    t.Field("rpmZeiger", &A::rpmZeiger);
    t.Field("speedZeiger", &A::speedZeiger);
    t.Field("altitudeZeiger", &A::altitudeZeiger);
    t.Field("horizon", &A::horizon);
    // The aircraft and aircraftEngine refs are not registered: the control channel fills them at
    // run time.
    t.Field("aircraftEngineSwitch", &A::aircraftEngineSwitch);
    t.Operation("ActivateInterface", &A::ActivateInterface);
    t.Operation("DeactivateInterface", &A::DeactivateInterface);
    t.Operation("SetSpeedUpMode", &A::SetSpeedUpMode);
}
