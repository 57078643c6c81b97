/*
 * Passes each of the two visibility callbacks on to an optional authored channel and then to
 * listeners added in code. An empty channel reference is skipped, and the listeners are still
 * told.
 */
#include "game/foundation/OnVisiblityChangedBroadcaster.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation {

void OnVisiblityChangedBroadcaster::OnBecameVisible() {
    if (Events::EventChannel* channel = onBecameVisible.Get()) channel->RaiseEvent();
    _onBecameVisible.Raise();
}

void OnVisiblityChangedBroadcaster::OnBecameInvisible() {
    if (Events::EventChannel* channel = onBecameInvisible.Get()) channel->RaiseEvent();
    _onBecameInvisible.Raise();
}

}  // namespace Foundation

// Only the channels are authored; the two events are filled at run time.
AERO_TYPE(Foundation::OnVisiblityChangedBroadcaster, "Foundation.OnVisiblityChangedBroadcaster", Engine::Component) {
    t.Field("onBecameVisible", &Foundation::OnVisiblityChangedBroadcaster::onBecameVisible);
    t.Field("onBecameInvisible", &Foundation::OnVisiblityChangedBroadcaster::onBecameInvisible);
}
