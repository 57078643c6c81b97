/*
 * Lets an enabling through to Execute unless isConsumed is set, and sets that flag afterwards for
 * consumable components.
 */
#include "game/foundation/OnEnableEvent.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation {

void OnEnableEvent::OnEnable() {
    if (isConsumed) return;
    Execute();
    if (consumable) isConsumed = true;
}

}  // namespace Foundation

AERO_TYPE(Foundation::OnEnableEvent, "Foundation.OnEnableEvent", Foundation::ObjectEvent) {}
