#pragma once
// The arcade flight model every aircraft carries: speed target, ground roll, take-off and landing, and flight
// toward a target attitude built from the stick.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {
class Rigidbody;
class WheelCollider;
}  // namespace Engine

namespace Foundation {

class AircraftPhysics : public Engine::Component {
public:
    enum class AircraftState { Flying = 0, OnGround = 1 };

    // Authored per aircraft.
    Engine::Ref<Engine::GameObject> com;
    float thrust = 0;
    float maxVelocity = 0;
    float criticalVelocity = 0;
    float minInAirVelocity = 0;
    bool isControlled = false;
    float yawAngle = 0;
    float rollAngle = 0;
    float rollSpeed = 0;
    float pitchAngle = 0;
    float pitchSpeed = 0;
    float pitchDeviationAngle = 0;
    float minLerp = 0;
    float maxLerp = 0;
    float noise = 0;
    float noiseFrequency = 1;
    float downSpeed = 0;
    float delayTimer = 2;
    std::vector<Engine::Ref<Engine::WheelCollider>> wheels;  // 0 steers, 1 onward brake
    float steerAngle = 8.5f;
    Engine::Curve steeringCurve;
    float acceleration = 0;
    float brakingTorque = 1500;
    float maxReverseVelocity = 0;
    bool rearSteer = false;

    // Run-time state.
    AircraftState aircraftState = AircraftState::OnGround;
    bool isEngineStarted = false;
    float _thrustInput = 0;
    float _velocity = 0;
    float angleToHorizon = 0;
    float deviation = 0;
    Engine::RaycastHit hit;
    bool isBraking = false;
    Engine::Quaternion lerpedRotation;
    Engine::Ref<Engine::Rigidbody> rb;
    float slerp = 0;
    float slerpSmoothed = 0;
    float stampTime = 0;
    float t = 0;
    Engine::Vector2 yoke;
    float groundAltitude = 0;
    float lastGroundTime = 0;
    float lastFlightTime = 0;
    float _rollDy = 0;
    float _rollAmount = 0;
    float _pitchDy = 0;
    float _pitchAmount = 0;

    // The speed target; writes are kept within 0..maxVelocity.
    float velocity() const { return _velocity; }
    void SetVelocity(float value);
    // Zero while the engine is off.
    float thrustInput() const { return isEngineStarted ? _thrustInput : 0.0f; }
    void SetThrustInput(float value) { _thrustInput = value; }
    bool isGrounded() const;
    bool isCompletelyGrounded() const;
    // Body speed × (1 − |v̂ × nose|).
    float forwardVelocity() const;
    float rollInput() const { return yoke.x; }
    float pitchInput() const { return yoke.y; }
    float rollAmount() const { return _rollAmount; }
    void SetRollAmount(float value);
    float rollDy() const { return _rollDy; }
    void SetRollDy(float value);
    float pitchAmount() const { return _pitchAmount; }
    void SetPitchAmount(float value);
    float pitchDy() const { return _pitchDy; }
    void SetPitchDy(float value);

    void Brake(float brakeInput);
    // Idle drag and light braking; nothing while braking.
    void AirDrag(float amount);
    // Lands once the delay since the last change has passed.
    void GetOnGround();
    void GetOffGround();

    // Euler angles (x, y, z) the aircraft turns toward now; advances the turn-rate smoothing.
    Engine::Vector3 TargetAttitude();
    // Local Euler step toward the target attitude for this fixed step; not finite when the target is not.
    Engine::Vector3 RotationStep();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    static void SmoothStick(float input, float speed, float& rate, float& amount, float dt);
    void GroundPhysics();
    void Flight();
    Engine::WheelCollider* Wheel(size_t index) const;
    bool WheelGrounded(size_t index) const;
    static float Clock();

    // The speed target the last ground step set, while the step before this one was a ground step.
    float groundSpeed = 0;
    bool groundSpeedMeasured = false;
};

}  // namespace Foundation
