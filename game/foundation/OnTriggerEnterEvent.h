#pragma once
// Fires its scene events when a collider starts touching its trigger volume.
#include "game/foundation/TriggerEvent.h"

namespace Foundation {

class OnTriggerEnterEvent : public TriggerEvent {
public:
    void OnTriggerEnter(Engine::Collider* other) override { Contact(other, true); }
};

}  // namespace Foundation
