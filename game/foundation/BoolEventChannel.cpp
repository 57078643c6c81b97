/*
 * Registers the bool channel and exposes RaiseEvent by name; the cast picks the overload that
 * takes one bool.
 */
#include "game/foundation/BoolEventChannel.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::Events::BoolEventChannel, "Foundation.Events.BoolEventChannel", Foundation::Events::EventChannel) {
    t.Operation("RaiseEvent", static_cast<void (Foundation::Events::EventChannelT<bool>::*)(bool)>(
                                  &Foundation::Events::EventChannelT<bool>::RaiseEvent));
}
