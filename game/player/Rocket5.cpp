/*
 * Registers Rocket5 as a FireworkProp, adding no fields of its own.
 */
#include "game/player/Rocket5.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Rocket5, "Rocket5", FireworkProp) {}
