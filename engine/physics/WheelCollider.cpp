/*
 * Answers questions about a wheel from the state that VehicleSimulation writes into it: ground
 * contact, compression, spin speed and spin angle. GetWorldPose turns that state into a centre and
 * orientation. The bounds and ClosestPoint build on that pose, so they move with the suspension.
 */
#include "engine/physics/WheelCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // Off the ground, the caller's hit is left untouched, because groundHit may still hold the
    // last contact.
    if (!grounded) return false;
    hit = groundHit;
    return true;
}

float WheelCollider::rpm() const { return angularSpeed * 60.0f / (2.0f * Mathf::PI); }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    Vector3 up = t->up();
    // With 0.3 of travel and 0.1 of compression the centre hangs 0.2 below the top; compression
    // 0.35 would give -0.05, so the clamp below holds it at the top.
    float extension = grounded ? suspensionDistance - compressionValue : suspensionDistance;
    position = t->TransformPoint(center) - up * Mathf::Max(0.0f, extension);
    // Spin applies first, about the axle, then steering, then the object's rotation; with steer
    // and spin swapped, the steering axis would roll with the wheel.
    rotation = t->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::Up()) *
               Quaternion::AngleAxis(spinAngle, Vector3::Right());
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold) {
    // The counts live on the body, so its wheels share them; without a body the call does nothing.
    if (Rigidbody* rb = attachedRigidbody())
        rb->ConfigureVehicleSubsteps(speedThreshold, stepsBelowThreshold, stepsAboveThreshold);
}

Bounds WheelCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    GetWorldPose(p, q);
    return {p, Vector3{radius, radius, radius}};
}

Vector3 WheelCollider::ClosestPoint(const Vector3& position) const {
    Vector3 p;
    Quaternion q;
    GetWorldPose(p, q);
    Vector3 d = position - p;
    if (d.SqrMagnitude() <= radius * radius) return position;
    return p + d.Normalized() * radius;
}

ColliderShape WheelCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Wheel;
    s.center = center;
    s.radius = radius;
    s.height = suspensionDistance;
    return s;
}

std::string WheelCollider::Problem() const {
    if (!std::isfinite(radius) || !std::isfinite(suspensionDistance) || !center.IsFinite())
        return "its radius, suspension distance or centre is not a finite number";
    if (!(radius > 0)) return "its radius is zero";
    if (suspensionDistance < 0) return "its suspension distance is negative";
    // The simulation divides by 0.5 · mass · radius², so neither may be zero; the negated test
    // also catches NaN.
    if (!(mass > 0)) return "its mass is zero";
    return {};
}

}  // namespace Engine

AERO_RECORD(Engine::JointSpring, "Engine.JointSpring") {
    t.Field("spring", &Engine::JointSpring::spring);
    t.Field("damper", &Engine::JointSpring::damper);
    t.Field("targetPosition", &Engine::JointSpring::targetPosition);
}

AERO_RECORD(Engine::WheelFrictionCurve, "Engine.WheelFrictionCurve") {
    using F = Engine::WheelFrictionCurve;
    t.Field("extremumSlip", &F::extremumSlip);
    t.Field("extremumValue", &F::extremumValue);
    t.Field("asymptoteSlip", &F::asymptoteSlip);
    t.Field("asymptoteValue", &F::asymptoteValue);
    t.Field("stiffness", &F::stiffness);
}

AERO_TYPE(Engine::WheelCollider, "Engine.WheelCollider", Engine::Collider) {
    using W = Engine::WheelCollider;
    // Settings and driver inputs are registered; the running state that the simulation writes,
    // such as contact and spin, is not.
    t.Field("center", &W::center);
    t.Field("radius", &W::radius);
    t.Field("mass", &W::mass);
    t.Field("suspensionDistance", &W::suspensionDistance);
    t.Field("wheelDampingRate", &W::wheelDampingRate);
    t.Field("suspensionSpring", &W::suspensionSpring);
    t.Field("forwardFriction", &W::forwardFriction);
    t.Field("sidewaysFriction", &W::sidewaysFriction);
    t.Field("motorTorque", &W::motorTorque);
    t.Field("brakeTorque", &W::brakeTorque);
    t.Field("steerAngle", &W::steerAngle);
}
