#pragma once
// The cockpit screen shown while an aircraft is connected.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class AircraftControlInterface : public Foundation::SceneSingleton<AircraftControlInterface> {
public:
    // The flight stick; its grandparent is the stick's panel.
    Engine::GameObject* pad() const { return _pad.Get(); }

    Engine::Ref<Engine::GameObject> _pad;
};

}  // namespace Game::UI
