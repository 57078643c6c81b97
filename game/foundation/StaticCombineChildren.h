#pragma once
// Merges the renderers below its object into static batches, drawn together.
#include "engine/core/Component.h"

namespace Foundation {

class StaticCombineChildren : public Engine::Component {
public:
    void Awake() override;
};

}  // namespace Foundation
