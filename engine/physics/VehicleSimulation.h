#pragma once
// The wheel model of one body over a fixed step: suspension, tyre forces and wheel spin, in sub-steps.
#include <vector>

#include "engine/math/Vector3.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;
class WheelCollider;

class VehicleSimulation {
public:
    // Changes the body's velocity and angular velocity in place; gravity is spread over the sub-steps.
    // `moved` and `turned` receive the displacement and small rotation the sub-steps went through, so the
    // caller can place the body where they left it rather than where the final velocity alone would.
    static void Step(PhysicsWorld& world, Rigidbody& body, const std::vector<WheelCollider*>& wheels, Vector3& velocity,
                     Vector3& angularVelocity, float dt, const Vector3& gravity, bool applyGravity, Vector3& moved,
                     Vector3& turned);
    // Ground contact only, for bodies that are not simulated (kinematic).
    static void Probe(PhysicsWorld& world, Rigidbody& body, const std::vector<WheelCollider*>& wheels);
    // Static load of each wheel (kg) so the body rests level: the sum is the body's mass and the moments about
    // the centre of mass cancel (least-squares for more than three wheels, never negative).
    static std::vector<float> SprungMasses(float bodyMass, const std::vector<Vector3>& localOffsets);
};

}  // namespace Engine
