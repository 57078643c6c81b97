// The Cessna 172 on the test field, flown headless on the stepped clock (60 frames and 50 fixed steps a second).
// Authored values used below (content/templates/Cessna 172.json): minInAirVelocity 20, criticalVelocity 30,
// maxVelocity 60, thrust 4, acceleration 3, pitchAngle 15, pitchDeviationAngle 8, rollAngle 35, yawAngle 15,
// downSpeed 2, delayTimer 2, mass 1000 kg, three 10 kg wheels.
#include <cmath>
#include <vector>

#include "engine/core/Clock.h"

#include "tests/game/aircraft/FlightFixture.h"

using namespace Engine;

namespace FlightTests {
namespace {

constexpr float Deg = Mathf::Deg2Rad;
constexpr float Vmin = 20, Vcrit = 30, Vmax = 60, Push = 3;
constexpr float PitchAngle = 15, PitchDeviation = 8, RollAngle = 35, YawAngle = 15, DownSpeed = 2;

using FlightScenario = FlightFixture;

TEST_F(FlightScenario, FullThrustLiftsOffAtTheSpeedTheNoseCommandAllows) {
    Seconds(1);
    // Idle on the ground: the wheels carry it level, with the idle drag and brakes (0.15 × 1500).
    EXPECT_TRUE(aircraft->isCompletelyGrounded());
    EXPECT_NEAR(aircraft->angleToHorizon, 0, 0.05f);
    EXPECT_EQ(body->drag, 0.25f);
    EXPECT_FLOAT_EQ(aircraft->wheels[1]->brakeTorque, 225);
    EXPECT_FLOAT_EQ(aircraft->wheels[2]->brakeTorque, 225);

    Controls(1, 0, -1);
    Vector3 start = position();
    double t0 = rt->clock().frameScaledTime();
    float speedBefore = 0, attitudeBefore = 0;
    while (!flying() && rt->clock().frameScaledTime() - t0 < 30) {
        speedBefore = aircraft->forwardVelocity();
        attitudeBefore = aircraft->angleToHorizon;
        rt->Step(Frame);
    }
    ASSERT_TRUE(flying());
    float rollTime = static_cast<float>(rt->clock().frameScaledTime() - t0);
    float roll = position().z - start.z;
    EXPECT_EQ(body->drag, 0);  // full throttle releases the idle drag

    // With the stick fully back the target pitch is −pitchAngle + 2·pitchDeviationAngle·deviation, and the
    // take-off test needs the nose command above the nose's elevation θ: deviation < (15 − θ) / 16, i.e.
    // forward speed > Vmin + (Vcrit − Vmin)·(1 − (15 − θ)/16). θ comes from the nose and body lift raising
    // the nose on its strut: above level, and below 3° (the nose strut would leave the ground first).
    float theta = attitudeBefore;
    EXPECT_GT(theta, 0.0f);
    EXPECT_LT(theta, 3.0f);
    float liftOffSpeed = Vmin + (Vcrit - Vmin) * (1 - (PitchAngle - theta) / (2 * PitchDeviation));
    // Read on the frame before lift-off: up to one fixed step of push (3 × 0.02) early, and θ with it.
    EXPECT_NEAR(speedBefore, liftOffSpeed, 0.15f);

    // The push is 3 m/s² less what goes into spinning up the wheels (15 kg of 1015), wheel damping
    // (≤ 0.035 m/s²) and the lift tilted back with the nose (≤ 0.15 g · sin 3°): 88 % to 100 % of it.
    EXPECT_GT(rollTime, speedBefore / Push);
    EXPECT_LT(rollTime, speedBefore / (0.88f * Push));
    EXPECT_GT(roll, speedBefore * speedBefore / (2 * Push));
    EXPECT_LT(roll, speedBefore * speedBefore / (2 * 0.88f * Push));
    // Rotation authority starts at zero after take-off.
    EXPECT_EQ(aircraft->t, 0);
}

// Notes the first fixed step the aircraft spends flying, before the body has moved in it.
class LiftOff : public Component {
public:
    Foundation::AircraftPhysics* aircraft = nullptr;
    bool seen = false;
    float speed = 0;
    Vector3 position;
    double time = 0;
    void FixedUpdate() override {
        if (seen || aircraft->aircraftState != Foundation::AircraftPhysics::AircraftState::Flying) return;
        seen = true;
        speed = aircraft->forwardVelocity();
        position = aircraft->transform()->position();
        time = Engine::Time::fixedTime();
    }
};

TEST(FlightFrameTime, TakeOffRollIsTheSameFromOneHundredTwentyToFifteenFramesASecond) {
    struct Run {
        double frame;
        float speed = 0, distance = 0;
        double time = 0;
    };
    std::vector<Run> runs;
    for (double frame : {1.0 / 120, 1.0 / 60, 1.0 / 30, 1.0 / 15}) {
        SCOPED_TRACE(1 / frame);
        FlightField field(frame);
        auto* probe = field.rt->CreateGameObject("Lift-off")->AddComponent<LiftOff>();
        probe->aircraft = field.aircraft;
        // One idle second ends on a fixed step at each of these frame times, so every roll starts alike.
        field.Seconds(1);
        field.Controls(1, 0, -1);
        Vector3 start = field.position();
        double t0 = field.rt->clock().fixedTime();
        ASSERT_TRUE(field.StepUntil([&] { return probe->seen; }, 30));
        runs.push_back({frame, probe->speed, probe->position.z - start.z, probe->time - t0});
    }
    // The roll's steps read only what steps wrote (the frames' idle drag is released by the first push, the
    // 2 s delay passed long before), so each frame time must lift off on the same fixed step: within half a
    // step of time, half a step's push (3 m/s² × 0.01 s) of speed and half a step's roll at lift-off speed
    // (21.6 m/s × 0.01 s) of distance. The frames' lead of the speed target (thrust 4 × frame time, 0.27 m/s
    // at 15 frames a second) would move it by up to four steps.
    const Run& reference = runs[1];
    for (const Run& r : runs) {
        SCOPED_TRACE(1 / r.frame);
        EXPECT_NEAR(r.time, reference.time, 0.01);
        EXPECT_NEAR(r.speed, reference.speed, Push * 0.01f);
        EXPECT_NEAR(r.distance, reference.distance, reference.speed * 0.01f);
    }
}

TEST_F(FlightScenario, HoldingTheStickBackClimbsAtTopSpeedAlongThePitchAngle) {
    ASSERT_TRUE(TakeOff());
    Seconds(4.1);
    EXPECT_EQ(aircraft->t, 1);  // full authority 4 s after take-off (0.25 a second)
    Seconds(26);
    // The speed target reaches maxVelocity ((60 − 21.6) / 4 ≈ 10 s); the body's velocity follows the nose
    // by 2 % a step and the attitude the target: both settled long before 30 s (their residue is e^−15
    // and smaller). Gravity is off in flight and drag 0 at full throttle, so the climb is exact.
    EXPECT_NEAR(aircraft->angleToHorizon, PitchAngle, 0.02f);
    EXPECT_NEAR(body->velocity().Magnitude(), Vmax, 0.01f);
    EXPECT_NEAR(body->velocity().y, Vmax * std::sin(PitchAngle * Deg), 0.01f);  // 15.53 m/s
    EXPECT_GT(position().y, 350);
    EXPECT_FALSE(aircraft->isGrounded());
}

TEST_F(FlightScenario, StickRightBanksAndTurnsRightAtTheYawAngleRate) {
    ASSERT_TRUE(TakeOff());
    Seconds(20);
    Controls(1, 0, 0);
    Seconds(15);
    // Level at or above criticalVelocity with the stick centred: pitch and bank 0, heading held, up to the
    // stick smoothing's own wobble: centred, the amount overshoots zero by at most speed²·dt² (the rate
    // restarts at each crossing), 0.0016 for roll: ±0.06° of bank and ±0.05°/s of heading (÷ minLerp 0.5).
    EXPECT_NEAR(aircraft->angleToHorizon, 0, 0.03f);
    EXPECT_NEAR(bank(), 0, 0.06f);
    float heading0 = heading();
    Seconds(2);
    EXPECT_NEAR(heading(), heading0, 0.1f);

    Controls(1, 1, 0);
    Seconds(5);
    float h0 = heading(), y0 = position().y;
    Seconds(10);
    float turned = heading() - h0;
    if (turned < 0) turned += 360;
    // Each step the target leads the heading by rollAmount·yawAngle/slerpSmoothed and the slerp covers
    // dt·slerpSmoothed of it, so the step asks for yawAngle·dt of heading, and the body's angular drag
    // (1 on the Cessna) divides the spin by 1 + 1·dt: 14.71 °/s. The Euler split of a 0.3° step differs
    // from the rotation vector only in second order (about 1e-3 relative, 0.015 °/s).
    EXPECT_NEAR(turned / 10, YawAngle / (1 + body->angularDrag * 0.02f), 0.02f);
    EXPECT_NEAR(bank(), -RollAngle, 0.05f);  // negative z banks right
    EXPECT_NEAR(position().y - y0, 0, 0.5f);
}

TEST_F(FlightScenario, EngineOffGlidesDownAtTheSinkTheSlowSpeedBandGives) {
    ASSERT_TRUE(TakeOff());
    Seconds(20);
    Controls(1, 0, 0);
    Seconds(15);
    aircraft->isEngineStarted = false;
    Seconds(40);
    // The speed target falls to minInAirVelocity (never below), where deviation is 1: the nose settles at
    // pitchDeviationAngle down and the flight target is nose × 20 + down × downSpeed. Engine off, the idle
    // drag 0.25 applies, so each step v ← (v + (T − v)·0.02) / (1 + 0.25·0.02), which settles at
    // 0.02 / 0.025 = 0.8 of the target.
    EXPECT_EQ(body->drag, 0.25f);
    EXPECT_EQ(aircraft->velocity(), Vmin);
    EXPECT_NEAR(aircraft->angleToHorizon, -PitchDeviation, 0.02f);
    Vector3 v = body->velocity();
    float sink = 0.8f * (Vmin * std::sin(PitchDeviation * Deg) + DownSpeed);  // 3.83 m/s
    EXPECT_NEAR(-v.y, sink, 0.01f);
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 0.8f * Vmin * std::cos(PitchDeviation * Deg), 0.01f);
    EXPECT_TRUE(flying());
}

// Stopping from the taxi cap with the engine running at zero throttle and full brakes, by the step law the
// layer applies: v ← (v − a·dt) / (1 + 0.6·dt) until below 5 cm/s.
float StopDistance(float v, float a) {
    float d = 0;
    while (v > 0.05f) {
        v = (v - a * 0.02f) / (1 + 0.6f * 0.02f);
        d += Mathf::Max(v, 0.0f) * 0.02f;
    }
    return d;
}

TEST_F(FlightScenario, HalfThrottleTaxisAtTheCapAndBrakingStopsAndHolds) {
    Controls(0.5f, 0, 0);
    Seconds(20);
    // Below 70 % throttle the push stops once the forward speed reaches criticalVelocity × throttle; then
    // steps alternate between a push (+1.5 m/s² × 0.02) and the cap's drag 0.25 with 450 N·m on each main
    // (about −0.14 m/s a step at 15 m/s): a sawtooth just under the cap.
    EXPECT_GT(aircraft->forwardVelocity(), Vcrit * 0.5f - 0.2f);
    EXPECT_LT(aircraft->forwardVelocity(), Vcrit * 0.5f + 0.05f);
    EXPECT_TRUE(aircraft->isCompletelyGrounded());

    Controls(0, 0, 0);
    aircraft->Brake(1);
    EXPECT_EQ(body->drag, 0.6f);
    EXPECT_EQ(aircraft->wheels[1]->brakeTorque, 1500);
    float v0 = body->velocity().Magnitude();
    float z0 = position().z;
    ASSERT_TRUE(StepUntil([&] { return body->velocity().Magnitude() < 0.05f; }, 10));
    float distance = position().z - z0;
    EXPECT_EQ(body->drag, 0.6f);  // braking blocks the idle drag
    // The locked mains slide at the asymptote grip (0.5 of their load), the load being the weight less the
    // body and nose lift (0.15 g). The nose wheel keeps its 1000 N·m motor while braking and pushes at up to
    // 0.5 of its own load. Bounds: no nose load (0.5·0.85 g on the mains) and the nose's static quarter
    // pushing against the mains' three quarters (0.5·0.85 g·0.5).
    EXPECT_GT(distance, StopDistance(v0, 0.5f * 0.85f * 9.81f));   // 11.9 m from 15.3 m/s
    EXPECT_LT(distance, StopDistance(v0, 0.25f * 0.85f * 9.81f));  // 15.7 m
    EXPECT_GT(aircraft->wheels[0]->rpm(), 1000);  // the nose wheel spins up against the runway

    // Held still by the brakes despite the nose wheel's motor.
    float held = position().z;
    Seconds(5);
    EXPECT_NEAR(position().z, held, 0.02f);
    EXPECT_LT(body->velocity().Magnitude(), 0.01f);
    EXPECT_FALSE(flying());
}

}  // namespace
}  // namespace FlightTests
