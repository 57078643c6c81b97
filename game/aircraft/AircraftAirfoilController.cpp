/*
 * Moves each airfoil from its own current yoke toward one shared target yoke, so a sudden stick
 * shows as a gradual deflection. Start records the default rotations before the first update sets
 * an angle.
 */
#include "game/aircraft/AircraftAirfoilController.h"

#include "engine/core/Clock.h"
#include "engine/core/TypeRegistration.h"

namespace Game::Control {

void AircraftAirfoilController::Start() {
    for (auto& a : airfoils) a.CaptureDefaultRotation();
}

void AircraftAirfoilController::Update() {
    // Stick units per second, so a full throw takes 0.2 s.
    float step = 5.0f * Engine::Time::deltaTime();
    // The step bounds the combined change of both axes, so a throw to full on both takes about
    // 0.28 s.
    for (auto& a : airfoils) a.SetAngle(Engine::Vector2::MoveTowards(a.currentYoke, yoke, step));
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftAirfoilController, "Game.Control.AircraftAirfoilController", Engine::Component) {
    using C = Game::Control::AircraftAirfoilController;
    t.Field("airfoils", &C::airfoils);
    t.Field("yoke", &C::yoke);
    t.Operation("SetYoke", &C::SetYoke);
}
