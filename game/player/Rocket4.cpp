/*
 * Registers Rocket4 as a FireworkProp, adding no fields of its own.
 */
#include "game/player/Rocket4.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Rocket4, "Rocket4", FireworkProp) {}
