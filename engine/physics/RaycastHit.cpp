/*
 * Resolves a hit to its body and transform: the attached body's transform comes before the
 * collider's own, and without a collider both are null.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c != nullptr ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody()) return rb->transform();
    Collider* c = collider.Get();
    return c != nullptr ? c->transform() : nullptr;
}

}  // namespace Engine
