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

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftInput, "Game.Control.AircraftInput", Engine::Component) {
    t.Field("aircraftName", &Game::Control::AircraftInput::aircraftName);
}
