/*
 * Moves the aircraft under one of two models, chosen by aircraftState. Update advances the speed
 * target _velocity with the throttle and measures the altitude, while FixedUpdate smooths the
 * stick and then runs GroundPhysics or Flight. On the ground forces push the body and its measured
 * speed overwrites _velocity; in the air _velocity and the attitude from TargetAttitude steer the
 * body instead. GetOnGround and GetOffGround switch the state and stamp the time, and delayTimer
 * then blocks the next switch for a while. Start has to find the rigidbody first, as FixedUpdate
 * does nothing without one.
 */
#include "game/aircraft/AircraftPhysics.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/foundation/GlobalVariables.h"

namespace Foundation {

using Engine::ForceMode;
using Engine::Mathf;
using Engine::Quaternion;
using Engine::Vector3;

namespace {
constexpr float NoseWheelMotorTorque = 1000;
constexpr float IdleDrag = 0.25f;
constexpr float BrakeDrag = 0.6f;
}  // namespace

float AircraftPhysics::Clock() { return GlobalVariables::time(); }

// Keeps the speed target between 0 and maxVelocity, so callers may pass a negative value to mean
// standstill.
void AircraftPhysics::SetVelocity(float value) {
    if (value < 0) value = 0;
    else if (value > maxVelocity) value = maxVelocity;
    _velocity = value;
}

void AircraftPhysics::SetRollAmount(float value) { _rollAmount = Mathf::Clamp(value, -1.0f, 1.0f); }
void AircraftPhysics::SetRollDy(float value) { _rollDy = Mathf::Clamp(value, -1.0f, 1.0f); }
void AircraftPhysics::SetPitchAmount(float value) { _pitchAmount = Mathf::Clamp(value, -1.0f, 1.0f); }
void AircraftPhysics::SetPitchDy(float value) { _pitchDy = Mathf::Clamp(value, -1.0f, 1.0f); }

// Gives null for an index past the end as well as for an empty slot, so callers need one check.
// Wheel 0 is the steered one; the brakes act on the wheels from 1 up.
Engine::WheelCollider* AircraftPhysics::Wheel(size_t index) const {
    return index < wheels.size() ? wheels[index].Get() : nullptr;
}

bool AircraftPhysics::WheelGrounded(size_t index) const {
    Engine::WheelCollider* w = Wheel(index);
    return w != nullptr && w->isGrounded();
}

bool AircraftPhysics::isGrounded() const {
    for (auto& w : wheels)
        if (w && w->isGrounded()) return true;
    return false;
}

// Only a present wheel off the ground makes this false, so an aircraft without wheels counts as
// completely grounded although isGrounded returns false for it.
bool AircraftPhysics::isCompletelyGrounded() const {
    for (auto& w : wheels)
        if (w && !w->isGrounded()) return false;
    return true;
}

float AircraftPhysics::forwardVelocity() const {
    Engine::Rigidbody* body = rb.Get();
    if (body == nullptr) return 0;
    Vector3 v = body->velocity();
    float speed = v.Magnitude();
    if (speed <= 0.00001f) return 0;
    // The cross product of two unit vectors has the sine of their angle as its length, so speed
    // falls by that share: 50 at 30 degrees off the nose gives 50 * (1 - 0.5) = 25. Moving
    // straight backward also gives the full speed, so a caller that cares about direction must
    // test the angle itself.
    return speed * (1 - Vector3::Cross(v / speed, transform()->forward()).Magnitude());
}

void AircraftPhysics::Brake(float brakeInput) {
    if (Engine::Rigidbody* body = rb.Get()) body->drag = brakeInput > 0 ? BrakeDrag : 0.0f;
    // While this is set AirDrag returns at once, so the idle and taxi drag cannot overwrite the
    // brakes. An input of 0 releases everything.
    isBraking = brakeInput != 0;
    for (size_t i = 1; i < wheels.size(); ++i)
        if (Engine::WheelCollider* w = Wheel(i)) w->brakeTorque = brakingTorque * brakeInput;
}

// The amount scales only the wheel brakes; the body's drag is the same 0.25 for every positive
// amount.
void AircraftPhysics::AirDrag(float amount) {
    if (isBraking) return;
    if (Engine::Rigidbody* body = rb.Get()) body->drag = amount > 0 ? IdleDrag : 0.0f;
    for (size_t i = 1; i < wheels.size(); ++i)
        if (Engine::WheelCollider* w = Wheel(i)) w->brakeTorque = brakingTorque * amount;
}

void AircraftPhysics::GetOnGround() {
    float now = Clock();
    // Does nothing until delayTimer has passed since the last switch, so wheels still touching
    // just after lift-off do not end the flight.
    if (now - stampTime > delayTimer) {
        stampTime = now;
        aircraftState = AircraftState::OnGround;
    }
}

void AircraftPhysics::GetOffGround() {
    Engine::Rigidbody* body = rb.Get();
    // The centre of mass is expected in the body's own space, hence the conversion from the
    // marker's world position.
    if (body != nullptr && com) body->SetCenterOfMass(body->transform()->InverseTransformPoint(com->transform()->position()));
    aircraftState = AircraftState::Flying;
    if (body != nullptr) {
        Engine::WheelCollider* nose = Wheel(0);
        Vector3 at = nose != nullptr ? nose->transform()->position() : body->worldCenterOfMass();
        // A velocity change of length 1 along the aircraft's up, applied at wheel 0 so that it
        // lifts that end, or at the centre of mass if that wheel is absent.
        body->AddForceAtPosition(transform()->up(), at, ForceMode::VelocityChange);
    }
    stampTime = Clock();
}

// Smooths twice: the rate grows towards the input, and the amount follows the rate. With input 1,
// speed 2 and a step of 0.02, the first step gives a rate of 0.04 and an amount of 0.0016, the
// second 0.08 and 0.0048.
void AircraftPhysics::SmoothStick(float input, float speed, float& rate, float& amount, float dt) {
    float in = Mathf::Clamp(input, -1.0f, 1.0f);
    float dir = amount < in ? 1.0f : (amount > in ? -1.0f : 0.0f);
    // A change of direction restarts the rate from zero.
    if (rate < 0 && dir > 0) rate = 0;
    if (rate > 0 && dir < 0) rate = 0;
    rate = Mathf::Clamp(rate + dir * speed * dt, -1.0f, 1.0f);
    amount = Mathf::Clamp(amount + speed * rate * dt, -1.0f, 1.0f);
}

// Builds the wanted Euler angles in degrees from the smoothed stick, the stall factor and some
// sway. Each call also advances slerpSmoothed, so it must run at most once per step.
Vector3 AircraftPhysics::TargetAttitude() {
    float m = Mathf::Min(yoke.Magnitude(), 1.0f);
    slerp = minLerp + (maxLerp - minLerp) * m;
    slerpSmoothed += (slerp - slerpSmoothed) * Mathf::Clamp01(Engine::Time::fixedDeltaTime());
    float time = Clock();
    float f = noiseFrequency;
    float s = std::sin(0.5f * f * time) * std::sin(-f * time);
    float c = std::cos(0.5f * f * time) * std::cos(-f * time);
    // A stall weakens the stick and pushes the nose down, which is positive x. With pitchAngle 30,
    // pitchDeviationAngle 10 and deviation 0.5, a stick amount of -1 gives -25 + 5 = -20 before
    // the sway.
    float x = _pitchAmount * Mathf::Lerp(pitchAngle - pitchDeviationAngle, pitchAngle, Mathf::Clamp01(1 - deviation)) +
              pitchDeviationAngle * deviation + noise * s;
    // RotationStep turns by a fraction proportional to slerpSmoothed, so dividing by it here
    // roughly cancels out and the turn rate stays near yawAngle per second at full roll. A factor
    // of zero gives a non-finite angle, which RotationStep catches.
    float y = transform()->eulerAngles().y + _rollAmount * yawAngle / slerpSmoothed;
    float z = noise * c - _rollAmount * rollAngle;
    return {x, y, z};
}

// Returns this step's rotation in degrees about the aircraft's own axes. A non-finite target comes
// back as NaN, which makes Flight apply no motion.
Vector3 AircraftPhysics::RotationStep() {
    Vector3 r = TargetAttitude();
    if (!r.IsFinite()) return {NAN, NAN, NAN};
    Quaternion current = transform()->rotation();
    lerpedRotation = Quaternion::Slerp(current, Quaternion::Euler(r), Engine::Time::fixedDeltaTime() * slerpSmoothed);
    Vector3 d = (current.Inverse() * lerpedRotation).EulerAngles();
    for (int i = 0; i < 3; ++i) {
        float a = std::fmod(d[i], 360.0f);
        if (a < 0) a += 360;
        // Takes the short way round: 350 degrees becomes -10, not nearly a full turn.
        if (a > 180) a -= 360;
        d[i] = a;
    }
    return d;
}

void AircraftPhysics::Start() {
    rb = GetComponent<Engine::Rigidbody>();
    if (Engine::Rigidbody* body = rb.Get(); body != nullptr && com)
        body->SetCenterOfMass(body->transform()->InverseTransformPoint(com->transform()->position()));
    // Overrides any registered starting state, so every aircraft begins on the ground.
    aircraftState = AircraftState::OnGround;
    for (size_t i = 0; i < wheels.size(); ++i)
        if (Engine::WheelCollider* w = Wheel(i)) {
            if (i == 0) w->ConfigureVehicleSubsteps(5, 1, 1);
            else w->ConfigureVehicleSubsteps(5, 4, 4);
        }
}

void AircraftPhysics::Update() {
    // The target runs from minInAirVelocity at no throttle to maxVelocity at full. With 40 and
    // 100, an input of 0.5 aims for 70, and -1 aims for -20, which SetVelocity holds at 0.
    float target = minInAirVelocity + thrustInput() * (maxVelocity - minInAirVelocity);
    SetVelocity(Mathf::MoveTowards(_velocity, target, thrust * Engine::Time::deltaTime()));
    if (!isControlled) return;

    Vector3 from = com ? com->transform()->position() : transform()->position();
    Engine::RaycastHit ground;
    // If the ray meets nothing within 1000, the last altitude and hit remain in use.
    if (Engine::Physics::Raycast(from, Vector3::Down(), ground, 1000, Engine::Physics::DefaultRaycastLayers)) {
        groundAltitude = ground.distance;
        hit = ground;
    }

    Engine::Rigidbody* body = rb.Get();
    if (body == nullptr) return;
    if (!isEngineStarted || _thrustInput == 0) {
        // Comparing with the very constant AirDrag writes avoids repeating the call each frame,
        // and idle drag returns after the brake has cleared it.
        if (body->drag != IdleDrag) AirDrag(0.15f);
    } else if (body->drag != 0) {
        AirDrag(0);
    }
}

void AircraftPhysics::FixedUpdate() {
    Engine::Rigidbody* body = rb.Get();
    if (body == nullptr) return;
    Engine::Transform* self = transform();
    float dt = Engine::Time::fixedDeltaTime();

    // Positive with the nose above the horizon: level flight gives 90 - 90 = 0.
    angleToHorizon = Vector3::Angle(self->forward(), Vector3::Down()) - 90;
    // On the ground every step sets the speed target to the forward speed it measures; the frames' advance
    // of it since then would make the stall factor, and so the lift-off, depend on how many frames ran
    // between two steps.
    float speed = aircraftState == AircraftState::OnGround && groundSpeedMeasured ? groundSpeed : _velocity;
    groundSpeedMeasured = false;
    // The stall factor is 0 from criticalVelocity upward and 1 from minInAirVelocity downward.
    // With 60 and 40, a speed of 50 gives 0.5.
    deviation = Mathf::Clamp01(1 - (speed - minInAirVelocity) / (criticalVelocity - minInAirVelocity));
    SmoothStick(yoke.y, pitchSpeed, _pitchDy, _pitchAmount, dt);
    SmoothStick(yoke.x, rollSpeed, _rollDy, _rollAmount, dt);
    if (Engine::WheelCollider* nose = Wheel(0)) {
        nose->brakeTorque = 0;
        nose->motorTorque = NoseWheelMotorTorque;
    }

    float now = Clock();
    if (aircraftState == AircraftState::OnGround) {
        t = 0;
        // Keeps the time without flying at zero until a player takes over.
        if (!isControlled) lastFlightTime = now;
        lastGroundTime = now;
        Vector3 v = body->velocity();
        // The angle test rules out rolling backward, which forwardVelocity alone would report as
        // forward speed.
        if (Vector3::Angle(v, self->forward()) < 90 && forwardVelocity() > 0) {
            // Evaluated only here: evaluating it advances the turn-rate smoothing.
            Vector3 target = TargetAttitude();
            // Lift-off needs the wanted attitude to lie above the present one: nose at 2 degrees
            // and target x of -8 gives 2 < 8. Ground more than 10 below also counts, as when
            // rolling off an edge.
            bool noseUp = angleToHorizon < -target.x || groundAltitude > 10;
            if (noseUp && v.Magnitude() > minInAirVelocity * 0.5f && now - stampTime > delayTimer) {
                GetOffGround();
                // Leaves before GroundPhysics, which would reset the turn rate just started.
                return;
            }
        }
        body->useGravity = true;
        GroundPhysics();
        return;
    }

    lastFlightTime = now;
    if (!isControlled) lastGroundTime = now;
    // Steering authority grows from 0 to 1 over 4 seconds after lift-off, which softens the change
    // from rolling to flying.
    t = Mathf::Clamp01(Mathf::MoveTowards(t, 1.0f, 0.25f * dt));
    if (isGrounded() &&
        (forwardVelocity() < minInAirVelocity || Vector3::Angle(hit.normal, self->up()) >= 1)) {
        // GetOnGround makes the same check, but it is needed here to decide whether to skip Flight
        // for this step.
        if (now - stampTime > delayTimer) {
            GetOnGround();
            return;
        }
    }
    bool gearDown = rearSteer ? WheelGrounded(1) || WheelGrounded(2) : WheelGrounded(0);
    if (gearDown) GetOnGround();
    // In flight any sinking comes from the stall term in Flight, so gravity must not be added on
    // top.
    body->useGravity = false;
    Flight();
}

void AircraftPhysics::GroundPhysics() {
    Engine::Rigidbody* body = rb.Get();
    Engine::Transform* self = transform();
    Vector3 nose = self->forward();
    if (!isBraking)
        for (auto& w : wheels)
            if (w) w->motorTorque = thrustInput();

    if (isEngineStarted && _thrustInput != 0) {
        if (_thrustInput < 0) {
            AirDrag(0);
            Vector3 v = body->velocity();
            float speed = v.Magnitude();
            // Reverse thrust acts at standstill, while still rolling forward, or below
            // maxReverseVelocity, so backing up stops gaining speed at that limit.
            if (speed <= 0.00001f || Vector3::Angle(v, nose) < 3 || speed < maxReverseVelocity)
                body->AddForce(-nose * acceleration, ForceMode::Acceleration);
        } else if (_thrustInput < 0.7f && forwardVelocity() >= criticalVelocity * _thrustInput) {
            // With criticalVelocity 60, a throttle of 0.5 stops pushing at 30 and brakes lightly
            // instead.
            AirDrag(0.3f);  // taxi speed cap below 70 % throttle
        } else {
            AirDrag(0);
            body->AddForce(nose * _thrustInput * acceleration, ForceMode::Acceleration);
        }
    }

    // A zeroed speed band makes both factors 0 / 0 at rest: that drives nothing.
    auto finiteOrZero = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    Engine::WheelCollider* steer = Wheel(0);
    if (steer != nullptr && isGrounded())
        steer->steerAngle =
            finiteOrZero(steeringCurve.Evaluate(body->velocity().Magnitude() / criticalVelocity)) * steerAngle * yoke.x;

    // Reaches 1 at half of minInAirVelocity. The two upward pushes below then relieve the wheels
    // of at most about 15 % of gravity.
    float f = finiteOrZero(Mathf::Clamp01(2 * forwardVelocity() / minInAirVelocity));
    float g = -Engine::Physics::gravity().y;
    if (steer != nullptr)
        body->AddForceAtPosition(steer->transform()->up() * g * 0.05f * f, steer->transform()->position(),
                                 ForceMode::Acceleration);
    body->AddForceAtPosition(self->up() * g * 0.1f * f, body->worldCenterOfMass(), ForceMode::Acceleration);

    float bank = self->eulerAngles().z;
    // Wraps the angle so that a lean of 350 degrees counts as -10; with rollAngle 40 the amount is
    // -0.25.
    if (bank > 180) bank -= 360;
    _rollAmount = rollAngle != 0 ? Mathf::Clamp(bank / rollAngle, -1.0f, 1.0f) : 0.0f;
    slerp = 0;
    // Clearing this on the ground makes the turn rate build up anew after each lift-off.
    slerpSmoothed = 0;
    // The speed target follows the real roll, so flight starts from the speed actually reached.
    SetVelocity(forwardVelocity());
    groundSpeed = _velocity;
    groundSpeedMeasured = true;
}

void AircraftPhysics::Flight() {
    Engine::Rigidbody* body = rb.Get();
    Engine::Transform* self = transform();
    float dt = Engine::Time::fixedDeltaTime();
    if (_velocity < minInAirVelocity && !isGrounded()) SetVelocity(minInAirVelocity);
    if (isGrounded()) return;  // coasts until the landing delay has passed

    Vector3 current = body->velocity();
    Vector3 target = self->forward() * _velocity + Vector3::Down() * deviation * downSpeed;
    // Closes only a dt share of the gap each step: 10 too slow at 0.02 adds 0.2.
    Vector3 change = (target - current) * Mathf::Clamp01(dt);
    Vector3 step = RotationStep();
    // Converts degrees per step into radians per second: 1 degree in 0.02 s is 50 degrees, about
    // 0.87 radians, per second at full authority.
    Vector3 spin = self->TransformDirection(step) * t * Mathf::Deg2Rad / dt;
    // Any non-finite part (a degenerate speed band, a zero turn-rate factor) drives nothing this step: no
    // velocity change, and a zero rotation step.
    if (!change.IsFinite() || !step.IsFinite() || !spin.IsFinite()) {
        body->SetAngularVelocity(Vector3::Zero());
        return;
    }
    body->AddForce(change, ForceMode::VelocityChange);
    body->SetAngularVelocity(spin);
}

}  // namespace Foundation

AERO_ENUM(Foundation::AircraftPhysics::AircraftState, {{"Flying", 0}, {"OnGround", 1}});

// The rigidbody, yoke and smoothed stick values are not registered; they are filled in while
// running.
AERO_TYPE(Foundation::AircraftPhysics, "Foundation.AircraftPhysics", Engine::Component) {
    using A = Foundation::AircraftPhysics;
    t.Field("com", &A::com);
    t.Field("thrust", &A::thrust);
    t.Field("maxVelocity", &A::maxVelocity);
    t.Field("criticalVelocity", &A::criticalVelocity);
    t.Field("minInAirVelocity", &A::minInAirVelocity);
    t.Field("isControlled", &A::isControlled);
    t.Field("aircraftState", &A::aircraftState);
    t.Field("yawAngle", &A::yawAngle);
    t.Field("rollAngle", &A::rollAngle);
    t.Field("rollSpeed", &A::rollSpeed);
    t.Field("pitchAngle", &A::pitchAngle);
    t.Field("pitchSpeed", &A::pitchSpeed);
    t.Field("pitchDeviationAngle", &A::pitchDeviationAngle);
    t.Field("minLerp", &A::minLerp);
    t.Field("maxLerp", &A::maxLerp);
    t.Field("noise", &A::noise);
    t.Field("noiseFrequency", &A::noiseFrequency);
    t.Field("downSpeed", &A::downSpeed);
    t.Field("delayTimer", &A::delayTimer);
    t.Field("wheels", &A::wheels);
    t.Field("steerAngle", &A::steerAngle);
    t.Field("steeringCurve", &A::steeringCurve);
    t.Field("acceleration", &A::acceleration);
    t.Field("brakingTorque", &A::brakingTorque);
    t.Field("maxReverseVelocity", &A::maxReverseVelocity);
    t.Field("rearSteer", &A::rearSteer);
    t.Field("isEngineStarted", &A::isEngineStarted);
    t.Operation("Brake", &A::Brake);
    t.Operation("AirDrag", &A::AirDrag);
    t.Operation("GetOnGround", &A::GetOnGround);
    t.Operation("GetOffGround", &A::GetOffGround);
}
