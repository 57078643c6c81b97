/*
 * Registers Firecracker2 with FireworkProp as its base, adding no fields.
 */
#include "game/player/Firecracker2.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Firecracker2, "Firecracker2", FireworkProp) {}
