#pragma once
// Shows or hides one of the mission screen's pointers at the cockpit controls.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/missions/MissionInterface.h"

namespace Game::Systems::Missions {

class MissionPointer {
public:
    using Pointer = Engine::Ref<Engine::GameObject> Game::UI::MissionInterface::*;

    // Nothing without a mission screen or when it has no such pointer.
    static void Show(Pointer pointer, bool shown);
};

}  // namespace Game::Systems::Missions
