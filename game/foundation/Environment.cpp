/*
 * Registers the environment marker, which adds no fields or behaviour itself.
 */
#include "game/foundation/Environment.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Game::Core::Environment, "Game.Core.Environment", Engine::Component) {}
