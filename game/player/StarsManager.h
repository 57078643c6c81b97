#pragma once
// The world's collectible stars; so far the parent object that missions hide while they run.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::Systems {

class StarsManager : public Foundation::SceneSingleton<StarsManager> {
public:
    Engine::Ref<Engine::GameObject> starsGO;
};

}  // namespace Game::Systems
