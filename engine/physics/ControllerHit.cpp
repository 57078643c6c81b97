/*
 * Finds the object, transform and body behind a touched collider, or null when the reference is
 * empty.
 */
#include "engine/physics/ControllerHit.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

GameObject* ControllerHit::gameObject() const {
    Collider* c = touched.Get();
    return c != nullptr ? c->gameObject() : nullptr;
}

Transform* ControllerHit::transform() const {
    Collider* c = touched.Get();
    return c != nullptr ? c->transform() : nullptr;
}

// Searched at call time, and the body may belong to an ancestor.
Rigidbody* ControllerHit::rigidbody() const {
    Collider* c = touched.Get();
    return c != nullptr ? c->attachedRigidbody() : nullptr;
}

}  // namespace Engine
