#pragma once
// A simulated body: mass, drag, gravity and kinematic switches, centre of mass, velocities and forces.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {


// Force ÷ mass × dt, Impulse ÷ mass, Acceleration × dt, VelocityChange as given.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };
// Render-side smoothing only; the simulation ignores it.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    bool IsBehaviour() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Read by the world at every step.
    float mass = 1.0f;
    float drag = 0.0f;         // v ← v / (1 + drag·dt) per step
    float angularDrag = 0.05f; // ω likewise
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    float maxAngularVelocity = 7.0f;  // rad/s

    // World-space velocities; a kinematic body reads zero. Non-finite writes are refused with a log line.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    Vector3 angularVelocity() const;  // rad/s
    void SetAngularVelocity(const Vector3& value);

    // Local to the object; defaults to the centroid of the colliders' volumes until written.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& value);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments (kg·m²) and their frame relative to the object.
    Vector3 inertiaTensor() const { return inertiaDiagonal; }
    Quaternion inertiaTensorRotation() const { return inertiaRotation; }

    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports.
    void SetPosition(const Vector3& value);
    void SetRotation(const Quaternion& value);
    // Moves to the pose at the next step (a kinematic body sweeps there and pushes what it meets).
    void MovePosition(const Vector3& value);
    void MoveRotation(const Quaternion& value);

    // Accumulated until the next step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Force and Impulse turn the body through its inertia; Acceleration and VelocityChange ignore mass and
    // inertia: τ = (p − worldCoM) × F, giving Δω = τ·dt and Δω = τ.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Bodies never sleep, so these only exist for callers that ask.
    bool IsSleeping() const { return false; }
    void WakeUp() {}
    void Sleep() {}

    // Sub-steps of this body's wheels below and above a body speed (m/s); the last call wins.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);
    // Sub-steps the wheels take at a body speed.
    int VehicleSubsteps(float speed) const;

    // Angular velocity change from an angular impulse through the body's inertia.
    Vector3 ApplyInverseInertia(const Vector3& angularImpulse) const;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    friend class VehicleSimulation;
    bool Reject(const char* what, const Vector3& value) const;
    bool Reject(const char* what, const Quaternion& value) const;

    PhysicsWorld* world = nullptr;
    Vector3 linearVelocity;
    Vector3 angularVelocityValue;
    // Pending until the step: momentum (÷ mass), velocity change, angular impulse (through inertia), spin change.
    Vector3 pendingImpulse;
    Vector3 pendingVelocity;
    Vector3 pendingAngularImpulse;
    Vector3 pendingAngularVelocity;
    Vector3 customCenterOfMass;
    bool hasCustomCenterOfMass = false;
    Vector3 autoCenterOfMass;
    Vector3 inertiaDiagonal{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
    Quaternion inertiaRotation;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePositionTarget;
    Quaternion moveRotationTarget;
    Vector3 preStepVelocity;
    float substepThreshold = 5.0f;
    int substepsBelow = 4;
    int substepsAbove = 4;
};

}  // namespace Engine
