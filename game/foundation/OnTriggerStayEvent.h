#pragma once
// Fires its scene events every physics step while a collider touches its trigger volume; it never consumes itself.
#include "game/foundation/TriggerEvent.h"

namespace Foundation {

class OnTriggerStayEvent : public TriggerEvent {
public:
    void OnTriggerStay(Engine::Collider* other) override { Contact(other, false); }
};

}  // namespace Foundation
