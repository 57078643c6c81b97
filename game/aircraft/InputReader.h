#pragma once
// The input hub: one shared asset carrying the player's input as eight events; only the connected controllable listens.
#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game::Input {

class InputReader : public Engine::Asset {
public:
    enum class ControlScheme { Desktop = 0, Android = 1 };

    // The throttle (0..1) every frame.
    Engine::Event<float> Thrust;
    // The flight stick, each axis -1..1, every frame.
    Engine::Event<Engine::Vector2> Yoke;
    // The tilt reading scaled by the tilt sensitivity, every frame.
    Engine::Event<Engine::Vector3> Yoke3D;
    Engine::Event<bool> EngineStateChanged;
    // 1 while the brake is held, 0 when released.
    Engine::Event<float> Brake;
    // The walking stick every frame.
    Engine::Event<Engine::Vector2> Movement;
    // The enter-vehicle or exit-vehicle button was clicked.
    Engine::Event<> VehicleInteraction;
    // Screen movement of the last touch since the previous frame, in pixels.
    Engine::Event<Engine::Vector2> CameraFreeLook;

    // Each raise does nothing without listeners.
    void OnThrust(float value);
    void OnYoke(Engine::Vector2 value);
    // Reads the tilt sensor (only when someone listens) and raises (x·s·0.7, y·s·0.7, z·s·0.1), s the saved sensitivity.
    void OnYoke3D();
    void OnEngineStart(bool value);
    void OnBrake(bool pressed);
    void OnMovement(Engine::Vector2 value);
    void OnVehicleInteract();
    // Dropped while the game is paused or the pointer is over the interface.
    void OnCameraFreeLook(Engine::Vector2 delta);
};

}  // namespace Game::Input
