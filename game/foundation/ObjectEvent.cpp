/*
 * Fires two events in a fixed order and hooks the chosen follow-up action onto the first. Start
 * adds ExecuteOnCallAction as a listener of OnNotify, so the action runs inside that Invoke, not
 * after Execute. Derived components decide when to fire.
 */
#include "game/foundation/ObjectEvent.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation {

void ObjectEvent::Start() {
    // A run-time call, so it follows the authored ones and Clear can remove it.
    OnNotify.AddListener(this, &ObjectEvent::ExecuteOnCallAction);
}

// Neither consumable nor isConsumed is looked at here, so a caller that wants single firing must
// test them itself.
void ObjectEvent::Execute() {
    OnNotify.Invoke();
    // The call action has already run by now: with Disable, listeners here receive an inactive
    // object.
    OnNotifyG.Invoke(gameObject());
}

void ObjectEvent::ExecuteOnCallAction() {
    switch (onCallAction) {
    case OnCallAction::Destroy: Engine::Object::Destroy(gameObject()); break;
    // This also removes ExecuteOnCallAction itself, so the action happens once.
    case OnCallAction::Clear: OnNotify.RemoveAllListeners(); break;
    case OnCallAction::Disable: gameObject()->SetActive(false); break;
    case OnCallAction::None: break;
    }
}

void ObjectEvent::EnableObjects() {
    for (auto& go : EnableOnNotify)
        if (go) go->SetActive(true);
}

void ObjectEvent::DisableObjects() {
    for (auto& go : DisableOnNotify)
        if (go) go->SetActive(false);
}

}  // namespace Foundation

using Foundation::ObjectEvent;

// The numbers must match those of the enum.
AERO_ENUM(ObjectEvent::OnCallAction, {{"None", 0}, {"Destroy", 1}, {"Clear", 2}, {"Disable", 3}});

AERO_TYPE(ObjectEvent, "Foundation.ObjectEvent", Engine::Component) {
    t.Field("OnNotify", &ObjectEvent::OnNotify);
    t.Field("OnNotifyG", &ObjectEvent::OnNotifyG);
    t.Field("EnableOnNotify", &ObjectEvent::EnableOnNotify);
    t.Field("DisableOnNotify", &ObjectEvent::DisableOnNotify);
    t.Field("consumable", &ObjectEvent::consumable);
    t.Field("isConsumed", &ObjectEvent::isConsumed);
    t.Field("onCallAction", &ObjectEvent::onCallAction);
    t.Operation("Execute", &ObjectEvent::Execute);
    t.Operation("EnableObjects", &ObjectEvent::EnableObjects);
    t.Operation("DisableObjects", &ObjectEvent::DisableObjects);
    t.Operation("Consume", &ObjectEvent::Consume);
}
