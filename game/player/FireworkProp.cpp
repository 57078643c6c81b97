/*
 * Start launches one coroutine that waits out the delay, then hides the burnt-out part and stills
 * the body.
 */
#include "game/player/FireworkProp.h"

#include "engine/core/TypeRegistration.h"

void FireworkProp::Start() { StartCoroutine(BurnOut()); }

Engine::GameObject* FireworkProp::FindHidden() const {
    Engine::GameObject* found = nullptr;
    gameObject()->VisitSubtree(false, [&](const Engine::GameObject* go) {
        if (go != gameObject() && go->GetName() == hidden) found = const_cast<Engine::GameObject*>(go);
        // Returning false ends the visit at the first match.
        return found == nullptr;
    });
    // Only when nothing below carries the name: two props whose names coincide would otherwise hide each other's.
    return found != nullptr ? found : Engine::GameObject::Find(hidden);
}

Engine::Routine FireworkProp::BurnOut() {
    co_await Engine::WaitForSeconds(delaySeconds);
    // Part, body and force are looked up only after the wait, as each may have vanished meanwhile;
    // a missing one is skipped.
    if (Engine::GameObject* part = FindHidden()) part->SetActive(false);
    if (Engine::Rigidbody* body = rig.Get()) body->isKinematic = true;
    if (Engine::ConstantForce* force = cf.Get()) force->SetEnabled(false);
}

AERO_TYPE(FireworkProp, "FireworkProp", Engine::Component) {
    t.Field("rig", &FireworkProp::rig);
    t.Field("cf", &FireworkProp::cf);
    t.Field("IsKinematic", &FireworkProp::IsKinematic);
}
