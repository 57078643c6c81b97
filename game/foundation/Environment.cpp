#include "game/foundation/Environment.h"

#include "engine/core/TypeRegistry.h"

AERO_TYPE(Game::Core::Environment, "Game.Core.Environment", Engine::Component) {}
