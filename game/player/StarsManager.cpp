#include "game/player/StarsManager.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Game::Systems::StarsManager, "Game.Systems.StarsManager", Engine::Component) {
    t.Field("starsGO", &Game::Systems::StarsManager::starsGO);
}
