/*
 * Registers the mask as a component type without any fields.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Engine::RectMask2D, "Engine.RectMask2D", Engine::Component) {}
