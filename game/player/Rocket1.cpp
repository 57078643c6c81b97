/*
 * Registers Rocket1 as a FireworkProp, adding no fields of its own.
 */
#include "game/player/Rocket1.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Rocket1, "Rocket1", FireworkProp) {}
