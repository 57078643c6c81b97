#pragma once
// The floating origin's shift: true world position = position - offset. Zero until the world shifts.
#include "engine/math/Vector3.h"

namespace Game::Core {

class WorldPositionTeleporter {
public:
    // The current position of the core root; set back to zero when a runtime ends.
    static Engine::Vector3& offset();
};

}  // namespace Game::Core
