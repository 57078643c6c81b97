/*
 * Passes a contact on to four events, from no arguments up to both object and collider. Contact
 * filters out ignored layers and used-up triggers first.
 */
#include "game/foundation/TriggerEvent.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation {

namespace {
// The engine's layer that ray casts ignore: helpers on it never trip scene triggers.
constexpr int IgnoreRaycastLayer = 2;
}  // namespace

void TriggerEvent::ExecuteOnCallAction() {
    ObjectEvent::ExecuteOnCallAction();
    // The collider event is this class's own addition, so it is cleared here after the base has
    // done its part.
    if (onCallAction == OnCallAction::Clear) OnNotifyC.RemoveAllListeners();
}

void TriggerEvent::Contact(Engine::Collider* other, bool consumes) {
    if (other == nullptr || other->gameObject()->layer() == IgnoreRaycastLayer) return;
    if (isConsumed) return;
    // Set before the events go out, so a listener that causes another contact finds the trigger
    // already used up.
    if (consumes && consumable) isConsumed = true;
    OnNotify.Invoke();
    OnNotifyG.Invoke(gameObject());
    OnNotifyC.Invoke(other);
    OnNotifyCG.Invoke(gameObject(), other);
}

}  // namespace Foundation

AERO_TYPE(Foundation::TriggerEvent, "Foundation.TriggerEvent", Foundation::ObjectEvent) {
    t.Field("OnNotifyC", &Foundation::TriggerEvent::OnNotifyC);
    t.Field("OnNotifyCG", &Foundation::TriggerEvent::OnNotifyCG);
}
