/*
 * Keeps the state of a simulated body and takes requests to change it, without touching the Bullet
 * body itself. Forces and torques add up in four pending vectors, which the world's step turns
 * into velocity and clears. Teleports go straight to the transform, where the next sync finds
 * them, while move targets wait for the step. Enabling registers the body with the current
 * runtime's PhysicsWorld, and disabling or destroying it takes it out again.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
std::string Describe(const Vector3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}
// Force and Acceleration are scaled by this when they are added, not by the dt of the step that
// uses them. Without a runtime it falls back to 0.02 seconds.
float FixedStep() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? rt->clock().fixedDeltaTime() : 0.02f;
}
}  // namespace

Rigidbody::~Rigidbody() {
    // A null world means the body is not registered, so there is nothing to remove it from.
    if (world != nullptr) world->Remove(this);
}

void Rigidbody::OnEnable() {
    if (Runtime* rt = Runtime::Current()) rt->System<PhysicsWorld>().Add(this);
}

void Rigidbody::OnDisable() {
    if (world != nullptr) world->Remove(this);
}

void Rigidbody::OnDestroy() {
    if (world != nullptr) world->Remove(this);
}

// Returns true when the caller must give up. One NaN let into a pending sum would stay there
// whatever was added later.
bool Rigidbody::Reject(const char* what, const Vector3& value) const {
    if (value.IsFinite()) return false;
    Log::Error("Rigidbody on '" + GetName() + "': " + what + " " + Describe(value) + " is not finite and was rejected", this);
    return true;
}

bool Rigidbody::Reject(const char* what, const Quaternion& value) const {
    if (value.IsFinite()) return false;
    Log::Error("Rigidbody on '" + GetName() + "': " + what + " is not finite and was rejected", this);
    return true;
}

Vector3 Rigidbody::velocity() const { return isKinematic ? Vector3::Zero() : linearVelocity; }

void Rigidbody::SetVelocity(const Vector3& value) {
    if (Reject("velocity", value)) return;
    // On a kinematic body a finite value is dropped without a log line.
    if (!isKinematic) linearVelocity = value;
}

Vector3 Rigidbody::angularVelocity() const { return isKinematic ? Vector3::Zero() : angularVelocityValue; }

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (Reject("angular velocity", value)) return;
    if (isKinematic) return;
    angularVelocityValue = value;
    float m = angularVelocityValue.Magnitude();
    // The cap is applied on writing too, so a read before the next step already gives the limited
    // value: (0, 14, 0) with a cap of 7 becomes (0, 7, 0).
    if (maxAngularVelocity >= 0 && m > maxAngularVelocity) angularVelocityValue *= maxAngularVelocity / m;
}

Vector3 Rigidbody::centerOfMass() const { return hasCustomCenterOfMass ? customCenterOfMass : autoCenterOfMass; }

void Rigidbody::SetCenterOfMass(const Vector3& value) {
    if (Reject("centre of mass", value)) return;
    customCenterOfMass = value;
    hasCustomCenterOfMass = true;
    // A registered body needs its mass data worked out again around the new centre; an
    // unregistered one just keeps the value.
    if (world != nullptr) world->MarkMassDirty(this);
}

void Rigidbody::ResetCenterOfMass() {
    hasCustomCenterOfMass = false;
    if (world != nullptr) world->MarkMassDirty(this);
}

Vector3 Rigidbody::worldCenterOfMass() const { return transform()->TransformPoint(centerOfMass()); }

Vector3 Rigidbody::position() const { return transform()->position(); }

Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::SetPosition(const Vector3& value) {
    if (Reject("position", value)) return;
    transform()->SetPosition(value);
}

void Rigidbody::SetRotation(const Quaternion& value) {
    if (Reject("rotation", value)) return;
    transform()->SetRotation(value);
}

void Rigidbody::MovePosition(const Vector3& value) {
    if (Reject("position", value)) return;
    // A second call before the step replaces the target, unlike forces, which add up.
    movePositionTarget = value;
    hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& value) {
    if (Reject("rotation", value)) return;
    moveRotationTarget = value.Normalized();
    hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (Reject("force", force)) return;
    // For mass 2, a value of 10 and a step of 0.02, the velocity gained is 0.1 for Force, 5 for
    // Impulse, 0.2 for Acceleration and 10 for VelocityChange.
    switch (mode) {
        case ForceMode::Force: pendingImpulse += force * FixedStep(); break;
        case ForceMode::Impulse: pendingImpulse += force; break;
        case ForceMode::Acceleration: pendingVelocity += force * FixedStep(); break;
        case ForceMode::VelocityChange: pendingVelocity += force; break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Checked before turning, so the log shows the value the caller passed in.
    if (Reject("force", force)) return;
    // The direction is fixed by the rotation at the time of the call; turning the body before the
    // step does not turn the force.
    AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (Reject("torque", torque)) return;
    switch (mode) {
        case ForceMode::Force: pendingAngularImpulse += torque * FixedStep(); break;
        case ForceMode::Impulse: pendingAngularImpulse += torque; break;
        case ForceMode::Acceleration: pendingAngularVelocity += torque * FixedStep(); break;
        case ForceMode::VelocityChange: pendingAngularVelocity += torque; break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    if (Reject("torque", torque)) return;
    AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& point, ForceMode mode) {
    // Both values are checked before either is used, so a bad point cannot leave the push applied
    // without its torque.
    if (Reject("force", force) || Reject("force position", point)) return;
    AddForce(force, mode);
    // A force of (0, 0, 10) applied one unit along x from the centre of mass gives a torque of (0,
    // -10, 0).
    AddTorque(Vector3::Cross(point - worldCenterOfMass(), force), mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Adds the spin's share at that point: a spin of (0, 2, 0) one unit along x from the centre of
    // mass adds (0, 0, -2).
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold) {
    substepThreshold = speedThreshold;
    // Counts of zero or less become 1, so the wheels are never given a step without sub-steps.
    substepsBelow = std::max(1, stepsBelowThreshold);
    substepsAbove = std::max(1, stepsAboveThreshold);
}

// A speed equal to the threshold takes the count for above it.
int Rigidbody::VehicleSubsteps(float speed) const { return speed < substepThreshold ? substepsBelow : substepsAbove; }

Vector3 Rigidbody::ApplyInverseInertia(const Vector3& angularImpulse) const {
    // The moments are plain per-axis numbers only in the principal frame, so the impulse is turned
    // into it, divided and turned back. There, moments (2, 4, 0) turn an impulse of (4, 4, 4) into
    // (2, 1, 0): an axis with no positive moment does not turn.
    Quaternion frame = transform()->rotation() * inertiaRotation;
    Vector3 local = frame.Inverse() * angularImpulse;
    auto inv = [](float v) { return v > 0 ? 1.0f / v : 0.0f; };
    local = {local.x * inv(inertiaDiagonal.x), local.y * inv(inertiaDiagonal.y), local.z * inv(inertiaDiagonal.z)};
    return frame * local;
}

}  // namespace Engine

// These numbers repeat the enum's own values, which jump from 2 to 5, so they cannot be taken from
// the order of the names.
AERO_ENUM(Engine::ForceMode, {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}});
AERO_ENUM(Engine::RigidbodyInterpolation, {{"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2}});

// Registers the settings only; velocities, pending forces, move targets and a custom centre of
// mass are not in this table.
AERO_TYPE(Engine::Rigidbody, "Engine.Rigidbody", Engine::Component) {
    using R = Engine::Rigidbody;
    t.Field("mass", &R::mass);
    t.Field("drag", &R::drag);
    t.Field("angularDrag", &R::angularDrag);
    t.Field("useGravity", &R::useGravity);
    t.Field("isKinematic", &R::isKinematic);
    t.Field("interpolation", &R::interpolation);
    t.Field("maxAngularVelocity", &R::maxAngularVelocity);
}
