/*
 * Filters trigger contacts down to those of aircraft and passes them on; whether the star counts,
 * and hiding and saving it, is left to the manager.
 */
#include "game/player/Star.h"

#include "engine/core/TypeRegistration.h"
#include "engine/physics/Collider.h"
#include "game/aircraft/AircraftInput.h"
#include "game/player/StarsManager.h"

namespace Game::Core {

void Star::OnTriggerEnter(Engine::Collider* other) {
    if (other == nullptr) return;
    // Only aircraft collect; the walking pilot carries no aircraft input.
    auto* aircraft = other->gameObject()->GetComponentInParent<Game::Control::AircraftInput>();
    if (aircraft == nullptr) return;
    // With no manager found, the star stays in place and nothing is recorded.
    if (auto* manager = Game::Systems::StarsManager::FindInstance()) manager->OnStarTriggerEnter(this, aircraft);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::Star, "Game.Core.Star", Engine::Component) {}
