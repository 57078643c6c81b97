#pragma once
// Keeps an object at its target's position on chosen axes; so far the offset missions move the sea by.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Foundation {

class Follower : public Engine::Component {
public:
    // The position kept on the locked axes.
    Engine::Vector3 initPos;
};

}  // namespace Foundation
