#include "game/player/PlayerLocationManager.h"

#include "engine/core/TypeRegistry.h"

AERO_TYPE(Game::Systems::PlayerLocationManager, "Game.Systems.PlayerLocationManager", Engine::Component) {}
