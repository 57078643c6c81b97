#pragma once
// The sea's marker: hands out the walking pilot, found again once it is recreated.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game::Control {

class OceanOffset : public Engine::Component {
public:
    Engine::GameObject* player();

    Engine::Ref<Engine::GameObject> _player;
};

}  // namespace Game::Control
