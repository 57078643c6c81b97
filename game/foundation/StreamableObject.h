#pragma once
// Marks a scene object as streamed: it registers its object with the world's cells and then goes.
#include "engine/core/Component.h"

namespace Foundation {

class StreamableObject : public Engine::Component {
public:
    void Awake() override;
};

}  // namespace Foundation
