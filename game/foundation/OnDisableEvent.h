#pragma once
// Fires its scene events whenever it is disabled, also when its scene unloads.
#include "game/foundation/ObjectEvent.h"

namespace Foundation {

class OnDisableEvent : public ObjectEvent {
public:
    void OnDisable() override { Execute(); }
};

}  // namespace Foundation
