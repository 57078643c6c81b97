#pragma once
// Opens the save document at the first scene's creation, so a first run writes its defaults at once.
#include "engine/core/Component.h"

namespace Foundation {

class SaveDataWarmup : public Engine::Component {
public:
    void Awake() override;
};

}  // namespace Foundation
