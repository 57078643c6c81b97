/*
 * Registers Firecracker1 with FireworkProp as its base, adding no fields.
 */
#include "game/player/Firecracker1.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Firecracker1, "Firecracker1", FireworkProp) {}
