#pragma once
// The controllable of a flyable aircraft: turns the player's input into its flight model and systems.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/aircraft/IControllable.h"

namespace Game::Control {

class AircraftInput : public Engine::Component, public IControllable {
public:
    Engine::GameObject* self() const override { return gameObject(); }
    std::string name() const override { return aircraftName; }
    bool isConnected() const override { return connected; }
    void SetIsConnected(bool value) override { connected = value; }
    void Connect(Game::Input::InputReader* reader) override;
    void Disconnect(Game::Input::InputReader* reader) override;
    bool IsUnlocked() const override;
    // Re-applies stick or tilt steering after the control mode changed while connected.
    void UpdateControlConnection();
    // Stick steering; ignored while steering by tilt.
    void Yoke(Engine::Vector2 value);
    // Tilt steering; ignored unless steering by tilt.
    void Yoke3D(Engine::Vector3 value);

    std::string aircraftName;
    bool tiltToSteer = false;
    // The deflection handed on to the flight model.
    Engine::Vector2 yoke;

private:
    bool connected = false;
};

}  // namespace Game::Control
