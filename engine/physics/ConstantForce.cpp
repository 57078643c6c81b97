/*
 * Applies up to four constant pushes to the object's Rigidbody on each FixedUpdate.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

void ConstantForce::FixedUpdate() {
    // Looked up on each call, so a body added or removed later is noticed; without one nothing
    // happens.
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (rb == nullptr) return;
    // Zero vectors are skipped, so a field left unset makes no call on the body.
    if (force.SqrMagnitude() > 0) rb->AddForce(force);
    if (relativeForce.SqrMagnitude() > 0) rb->AddRelativeForce(relativeForce);
    if (torque.SqrMagnitude() > 0) rb->AddTorque(torque);
    if (relativeTorque.SqrMagnitude() > 0) rb->AddRelativeTorque(relativeTorque);
}

}  // namespace Engine

AERO_TYPE(Engine::ConstantForce, "Engine.ConstantForce", Engine::Component) {
    t.Field("force", &Engine::ConstantForce::force);
    t.Field("relativeForce", &Engine::ConstantForce::relativeForce);
    t.Field("torque", &Engine::ConstantForce::torque);
    t.Field("relativeTorque", &Engine::ConstantForce::relativeTorque);
}
