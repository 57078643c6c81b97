/*
 * Registers the streaming cell's centre, object list and active mark, so the record can be handled
 * by field name.
 */
#include "game/foundation/CircleOfObjects.h"

#include "engine/core/TypeRegistration.h"

AERO_RECORD(Foundation::CircleOfObjects, "Foundation.CircleOfObjects") {
    t.Field("center", &Foundation::CircleOfObjects::center);
    t.Field("objects", &Foundation::CircleOfObjects::objects);
    t.Field("isActive", &Foundation::CircleOfObjects::isActive);
}
