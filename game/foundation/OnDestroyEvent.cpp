/*
 * Registers the component under ObjectEvent and adds no fields.
 */
#include "game/foundation/OnDestroyEvent.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::OnDestroyEvent, "Foundation.OnDestroyEvent", Foundation::ObjectEvent) {}
