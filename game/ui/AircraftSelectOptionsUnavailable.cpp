/*
 * Registers the component type by name, without fields or operations.
 */
#include "game/ui/AircraftSelectOptionsUnavailable.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Game::UI::AircraftSelectOptionsUnavailable, "Game.UI.AircraftSelectOptionsUnavailable", Engine::Component) {}
