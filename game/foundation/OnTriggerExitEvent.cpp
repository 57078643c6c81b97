/*
 * Registers the component under TriggerEvent and adds no fields.
 */
#include "game/foundation/OnTriggerExitEvent.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::OnTriggerExitEvent, "Foundation.OnTriggerExitEvent", Foundation::TriggerEvent) {}
