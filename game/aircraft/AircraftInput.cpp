#include "game/aircraft/AircraftInput.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "game/foundation/SaveData.h"

namespace Game::Control {

void AircraftInput::Connect(Game::Input::InputReader*) {
    connected = true;
    UpdateControlConnection();
}

void AircraftInput::Disconnect(Game::Input::InputReader*) { connected = false; }

bool AircraftInput::IsUnlocked() const {
    auto& planes = Foundation::SaveData::instance()->unlockedPlanes();
    return std::find(planes.begin(), planes.end(), aircraftName) != planes.end();
}

void AircraftInput::UpdateControlConnection() {
    tiltToSteer = Foundation::SaveData::instance()->controlModeValue() == Foundation::SaveData::ControlMode::tilt;
}

void AircraftInput::Yoke(Engine::Vector2 value) {
    if (!tiltToSteer) yoke = value;
}

void AircraftInput::Yoke3D(Engine::Vector3 value) {
    if (!tiltToSteer) return;
    Engine::Vector2 v{value.x, value.y};
    if (v.SqrMagnitude() > 1) v = v / v.Magnitude();
    yoke = v;
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftInput, "Game.Control.AircraftInput", Engine::Component) {
    t.Field("aircraftName", &Game::Control::AircraftInput::aircraftName);
}
