/*
 * Registers the component under TriggerEvent and adds no fields.
 */
#include "game/foundation/OnTriggerEnterEvent.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::OnTriggerEnterEvent, "Foundation.OnTriggerEnterEvent", Foundation::TriggerEvent) {}
