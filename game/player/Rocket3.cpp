/*
 * Registers Rocket3 as a FireworkProp, adding no fields of its own.
 */
#include "game/player/Rocket3.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Rocket3, "Rocket3", FireworkProp) {}
