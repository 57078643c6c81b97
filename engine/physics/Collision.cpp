/*
 * Resolves the other side of a contact to its object and transform, or null when the collider
 * reference is empty.
 */
#include "engine/physics/Collision.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

GameObject* Collision::gameObject() const {
    Collider* c = otherCollider.Get();
    return c != nullptr ? c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    // The collider may sit on a child of the body's object, so this can differ from gameObject()'s
    // transform.
    if (Rigidbody* rb = otherBody.Get()) return rb->transform();
    Collider* c = otherCollider.Get();
    return c != nullptr ? c->transform() : nullptr;
}

}  // namespace Engine
