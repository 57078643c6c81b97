#pragma once
// Marks the environment scene's root; missions parent their aircraft under its object.
#include "game/foundation/SceneSingleton.h"

namespace Game::Core {

class Environment : public Foundation::DestroyableSceneSingleton<Environment> {};

}  // namespace Game::Core
