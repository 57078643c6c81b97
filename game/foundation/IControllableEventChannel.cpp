/*
 * Registers the control channel as a kind of EventChannel, with no further members.
 */
#include "game/foundation/IControllableEventChannel.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::Events::IControllableEventChannel, "Foundation.Events.IControllableEventChannel",
          Foundation::Events::EventChannel) {}
