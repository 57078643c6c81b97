#pragma once
// One collectible star's trigger volume: hands an entering aircraft to the stars manager.
#include "engine/core/Component.h"

namespace Game::Core {

class Star : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider* other) override;
};

}  // namespace Game::Core
