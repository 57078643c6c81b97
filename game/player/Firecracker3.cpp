/*
 * Registers Firecracker3 with FireworkProp as its base, adding no fields.
 */
#include "game/player/Firecracker3.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Firecracker3, "Firecracker3", FireworkProp) {}
