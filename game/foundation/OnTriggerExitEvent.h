#pragma once
// Fires its scene events when a collider stops touching its trigger volume.
#include "game/foundation/TriggerEvent.h"

namespace Foundation {

class OnTriggerExitEvent : public TriggerEvent {
public:
    void OnTriggerExit(Engine::Collider* other) override { Contact(other, true); }
};

}  // namespace Foundation
