/*
 * Passes input on to whoever has subscribed: InputSystem calls these methods, or raises some of
 * the events directly, and listeners receive the values. Most methods forward their argument; the
 * tilt and free-look ones first check for listeners and then apply their own scaling or filtering.
 */
#include "game/aircraft/InputReader.h"

#include "engine/core/TypeRegistration.h"
#include "game/aircraft/InputGyro.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"

namespace Game::Input {

void InputReader::OnThrust(float value) { Thrust.Raise(value); }

void InputReader::OnYoke(Engine::Vector2 value) { Yoke.Raise(value); }

void InputReader::OnYoke3D() {
    // GetAngle also advances the gyro's smoothing, so this early return leaves that state
    // untouched while nobody listens.
    if (!Yoke3D.HasListeners()) return;
    InputGyro* gyro = InputGyro::Instance();
    if (gyro == nullptr) return;
    Engine::Vector3 v = gyro->GetAngle(false);
    float s = static_cast<float>(Foundation::SaveData::instance()->tiltSensivity());
    // With sensitivity 2, a reading of (0.5, 0, -1) is raised as (0.7, 0, -0.2); z counts for a
    // seventh of the other axes.
    Yoke3D.Raise(Engine::Vector3{v.x * s * 0.7f, v.y * s * 0.7f, v.z * s * 0.1f});
}

void InputReader::OnEngineStart(bool value) { EngineStateChanged.Raise(value); }

void InputReader::OnBrake(bool pressed) { Brake.Raise(pressed ? 1.0f : 0.0f); }

void InputReader::OnMovement(Engine::Vector2 value) { Movement.Raise(value); }

void InputReader::OnVehicleInteract() { VehicleInteraction.Raise(); }

void InputReader::OnCameraFreeLook(Engine::Vector2 delta) {
    if (!CameraFreeLook.HasListeners()) return;
    // The global state is only read when it exists; absent, nothing is paused and nothing is hovered.
    if (auto* globals = Game::Core::GlobalVariables::FindInstance())
        if (globals->isGamePaused() || globals->isPointerOverGO) return;
    CameraFreeLook.Raise(delta);
}

}  // namespace Game::Input

AERO_ENUM(Game::Input::InputReader::ControlScheme, {{"Desktop", 0}, {"Android", 1}});

// The methods taking a Vector2 are not registered here as operations.
AERO_TYPE(Game::Input::InputReader, "Game.Input.InputReader", Engine::Asset) {
    using R = Game::Input::InputReader;
    t.Operation("OnThrust", &R::OnThrust);
    t.Operation("OnYoke3D", &R::OnYoke3D);
    t.Operation("OnEngineStart", &R::OnEngineStart);
    t.Operation("OnBrake", &R::OnBrake);
    t.Operation("OnVehicleInteract", &R::OnVehicleInteract);
}
