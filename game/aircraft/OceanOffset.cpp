/*
 * Caches the object tagged Player and searches again once the reference is empty; callers must be
 * ready for null.
 */
#include "game/aircraft/OceanOffset.h"

#include "engine/core/TypeRegistration.h"

namespace Game::Control {

Engine::GameObject* OceanOffset::player() {
    if (!_player) _player.Reset(Engine::GameObject::FindWithTag("Player"));
    return _player.Get();
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::OceanOffset, "Game.Control.OceanOffset", Engine::Component) {
    t.Field("_player", &Game::Control::OceanOffset::_player);
}
