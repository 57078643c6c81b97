#pragma once
// The coin shop; so far only opened by a purchase the balance does not cover, and closed.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class ShopInterface : public Foundation::SceneSingleton<ShopInterface> {
public:
    void ActivateInterface();
    void DeactivateInterface();

    Engine::Ref<Engine::GameObject> _interface;
};

}  // namespace Game::UI
