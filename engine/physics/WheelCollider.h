#pragma once
// A ray-cast wheel: suspension spring and damper, tyre friction curves, motor and brake torque, steering.
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace Engine {

class WheelCollider : public Collider {
public:
    // Authored.
    Vector3 center;            // top of the suspension travel, local to the object
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    float wheelDampingRate = 0.25f;  // N·m per rad/s of spin
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    // Written by drivers (non-finite values are refused at the next step with a log line).
    float motorTorque = 0;  // N·m
    float brakeTorque = 0;  // N·m
    float steerAngle = 0;   // degrees, positive to the right

    bool isGrounded() const { return grounded; }
    // False when the wheel does not touch anything.
    bool GetGroundHit(WheelHit& hit) const;
    float rpm() const;
    // Wheel centre and orientation (steer and spin included).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Sub-steps of the wheels of this wheel's body: below and above a body speed; the last call wins.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);
    // Load this wheel carries at rest (kg), from the body's mass and the wheel layout.
    float sprungMass() const { return sprung; }
    // Compression from full extension, metres.
    float compression() const { return compressionValue; }

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    const char* KindName() const override { return "WheelCollider"; }
    ColliderShape Shape() const override;
    std::string Problem() const override;

private:
    friend class PhysicsWorld;
    friend class VehicleSimulation;
    bool grounded = false;
    WheelHit groundHit;
    float angularSpeed = 0;  // rad/s
    float spinAngle = 0;     // degrees
    float sprung = 0;
    float compressionValue = 0;
};

}  // namespace Engine
