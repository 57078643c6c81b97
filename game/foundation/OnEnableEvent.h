#pragma once
// Fires its scene events when it is enabled; a consumable one fires on its first enabling only.
#include "game/foundation/ObjectEvent.h"

namespace Foundation {

class OnEnableEvent : public ObjectEvent {
public:
    void OnEnable() override;
};

}  // namespace Foundation
