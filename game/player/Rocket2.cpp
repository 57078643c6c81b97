/*
 * Registers Rocket2 as a FireworkProp, adding no fields of its own.
 */
#include "game/player/Rocket2.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Rocket2, "Rocket2", FireworkProp) {}
