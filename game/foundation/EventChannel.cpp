/*
 * Registers the channel as an asset type and exposes its argument-free raise as an operation.
 */
#include "game/foundation/EventChannel.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::Events::EventChannel, "Foundation.Events.EventChannel", Engine::Asset) {
    t.Operation("RaiseEvent", static_cast<void (Foundation::Events::EventChannel::*)()>(&Foundation::Events::EventChannel::RaiseEvent));
}
