/*
 * Switches the aircraft's head, wing and back lights by storing a flag and then activating or
 * deactivating the matching objects.
 */
#include "game/aircraft/AircraftLightManager.h"

#include "engine/core/TypeRegistration.h"

namespace Game::Control {

namespace {
// Empty or destroyed entries are skipped, so a gap in the list does not stop the rest.
void ShowAll(const std::vector<Engine::Ref<Engine::GameObject>>& group, bool on) {
    for (const auto& o : group)
        if (Engine::GameObject* go = o.Get()) go->SetActive(on);
}
}  // namespace

void AircraftLightManager::SetHeadLights(bool on) {
    // AircraftInput reads this flag to preset the cockpit toggle on connect, so it must change
    // together with the objects.
    isHeadLightOn = on;
    ShowAll(headLights, on);
}

void AircraftLightManager::SetWingLights(bool on) {
    isWingLightOn = on;
    ShowAll(wingLights, on);
}

void AircraftLightManager::SetBacklight(bool on) {
    isBackLightOn = on;
    if (Engine::GameObject* go = backLight.Get()) go->SetActive(on);
}

}  // namespace Game::Control

// Flags and objects are registered separately; only the setters bring them into step.
AERO_TYPE(Game::Control::AircraftLightManager, "Game.Control.AircraftLightManager", Engine::Component) {
    using A = Game::Control::AircraftLightManager;
    t.Field("headLights", &A::headLights);
    t.Field("wingLights", &A::wingLights);
    t.Field("backLight", &A::backLight);
    t.Field("isHeadLightOn", &A::isHeadLightOn);
    t.Field("isWingLightOn", &A::isWingLightOn);
    t.Field("isBackLightOn", &A::isBackLightOn);
    t.Operation("SetHeadLights", &A::SetHeadLights);
    t.Operation("SetWingLights", &A::SetWingLights);
    t.Operation("SetBacklight", &A::SetBacklight);
}
