#include "game/aircraft/InputSystem.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Input {

Game::Control::IControllable* InputSystem::controlObject() const {
    return dynamic_cast<Game::Control::IControllable*>(_controlObject.Get());
}

void InputSystem::SetController(Game::Control::IControllable* controllable) {
    _controlObject.Reset(dynamic_cast<Engine::Component*>(controllable));
}

}  // namespace Game::Input

AERO_TYPE(Game::Input::InputSystem, "Game.Input.InputSystem", Engine::Component) {}
