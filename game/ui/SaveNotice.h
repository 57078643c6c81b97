#pragma once
// Shows one notice while the player's progress cannot be saved, and hides it once a save goes through.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game::UI {

class SaveNotice : public Engine::Component {
public:
    void Update() override;

    // The notice object; its own text says what is wrong.
    Engine::Ref<Engine::GameObject> notice;
};

}  // namespace Game::UI
