#pragma once
// Something the player controls that is only its object: always unlocked, never connected, deaf to the reader.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/aircraft/InputReader.h"
#include "game/foundation/IControllable.h"

namespace TestSupport {

class Controllable : public Engine::Component, public Game::Control::IControllable {
public:
    Engine::GameObject* self() const override { return gameObject(); }
    std::string name() const override { return GetName(); }
    bool isConnected() const override { return false; }
    void SetIsConnected(bool) override {}
    void Connect(Game::Input::InputReader*) override {}
    void Disconnect(Game::Input::InputReader*) override {}
    bool IsUnlocked() const override { return true; }
};

}  // namespace TestSupport
