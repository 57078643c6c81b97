#include "game/player/PlayerLocationManager.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Game::Systems::PlayerLocationManager, "Game.Systems.PlayerLocationManager", Engine::Component) {}
