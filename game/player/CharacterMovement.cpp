#include "game/player/CharacterMovement.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Core {

void CharacterMovement::ExitVehicle() { isInVehicle = false; }

}  // namespace Game::Core

AERO_TYPE(Game::Core::CharacterMovement, "Game.Core.CharacterMovement", Engine::Component) {}
