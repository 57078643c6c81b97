#pragma once
// The cockpit screen shown while an aircraft is connected.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Engine {
class Toggle;
}

namespace Game::UI {

class AircraftControlInterface : public Foundation::SceneSingleton<AircraftControlInterface> {
public:
    // The flight stick; its grandparent is the stick's panel.
    Engine::GameObject* pad() const { return _pad.Get(); }

    Engine::Ref<Engine::GameObject> _pad;
    // The engine on/off switch; the input system turns its changes into the hub's engine event.
    Engine::Ref<Engine::Toggle> aircraftEngineSwitch;
};

}  // namespace Game::UI
