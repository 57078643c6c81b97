/*
 * Registers the component under TriggerEvent and adds no fields.
 */
#include "game/foundation/OnTriggerStayEvent.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::OnTriggerStayEvent, "Foundation.OnTriggerStayEvent", Foundation::TriggerEvent) {}
