#include "game/player/WorldPositionTeleporter.h"

#include "engine/core/StaticsRegistry.h"

namespace Game::Core {

Engine::Vector3& WorldPositionTeleporter::offset() { return Engine::RuntimeStatic<Engine::Vector3, WorldPositionTeleporter>(); }

}  // namespace Game::Core
