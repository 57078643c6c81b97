/*
 * Keeps one runtime-wide reference to the points' parent, set by the first Awake or by a scene
 * search when Instance finds none stored.
 */
#include "game/ui/AircraftSelections.h"

#include "engine/core/Finds.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"

namespace Game::UI {

namespace {
Engine::Ref<AircraftSelections>& Stored() { return Engine::RuntimeStatic<Engine::Ref<AircraftSelections>>(); }
}  // namespace

AircraftSelections* AircraftSelections::Instance() {
    if (AircraftSelections* stored = Stored().Get()) return stored;
    Stored() = Engine::FindObjectOfType<AircraftSelections>();
    return Stored().Get();
}

void AircraftSelections::Awake() {
    // A later parent does not displace one that is still alive.
    if (!Stored()) Stored() = this;
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::AircraftSelections, "Game.UI.AircraftSelections", Engine::Component) {}
