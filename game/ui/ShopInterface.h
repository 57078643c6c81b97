#pragma once
// The coin shop: opened by a purchase the balance does not cover; its free-coins button and close are bound in the scene.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class ShopInterface : public Foundation::SceneSingleton<ShopInterface> {
public:
    static constexpr float HideAfterStartSeconds = 0.01f;

    void Start() override;
    void ActivateInterface();
    void DeactivateInterface();

    Engine::Ref<Engine::GameObject> _interface;
};

}  // namespace Game::UI
