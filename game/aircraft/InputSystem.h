#pragma once
// Reads the player's controls each frame and owns which controllable the player drives now.
// So far only the controlled object that others read.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/aircraft/IControllable.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::Input {

class InputSystem : public Foundation::SceneSingleton<InputSystem> {
public:
    // What the player controls now, or none once its object is gone.
    Game::Control::IControllable* controlObject() const;
    // Listener of the control channel.
    void SetController(Game::Control::IControllable* controllable);

private:
    // Controllables are components; the weak handle makes a destroyed one read as none.
    Engine::Ref<Engine::Component> _controlObject;
};

}  // namespace Game::Input
