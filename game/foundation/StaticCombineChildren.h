#pragma once
// Marks the renderers below its object as one static batch.
#include "engine/core/Component.h"

namespace Foundation {

class StaticCombineChildren : public Engine::Component {
public:
    void Awake() override;
};

}  // namespace Foundation
