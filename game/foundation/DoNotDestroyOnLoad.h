#pragma once
// Keeps its object through scene loads.
#include "engine/core/Component.h"

namespace Foundation {

class DoNotDestroyOnLoad : public Engine::Component {
public:
    void Awake() override;
};

}  // namespace Foundation
