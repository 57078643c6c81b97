/*
 * Registers the component under ObjectEvent and adds no fields.
 */
#include "game/foundation/OnDisableEvent.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::OnDisableEvent, "Foundation.OnDisableEvent", Foundation::ObjectEvent) {}
