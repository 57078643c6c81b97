#pragma once
// Anything the player can take control of: the walking pilot and every flyable aircraft.
#include <string>

#include "engine/core/GameObject.h"

namespace Game::Input {
class InputReader;
}

namespace Game::Control {

class IControllable {
public:
    virtual ~IControllable() = default;
    // The controlled scene object, or none once destroyed.
    virtual Engine::GameObject* self() const = 0;
    virtual std::string name() const = 0;
    virtual bool isConnected() const = 0;
    virtual void SetIsConnected(bool value) = 0;
    virtual void Connect(Game::Input::InputReader* reader) = 0;
    virtual void Disconnect(Game::Input::InputReader* reader) = 0;
    virtual bool IsUnlocked() const = 0;
};

}  // namespace Game::Control
