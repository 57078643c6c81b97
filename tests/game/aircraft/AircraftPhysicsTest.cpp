// The flight model's own rules on the test field's Cessna: speed target, drag and brakes, the landing
// delay, and degenerate settings that must drive nothing rather than feed non-numbers to the body.
#include <cmath>

#include "tests/game/aircraft/FlightFixture.h"

using namespace Engine;

namespace FlightTests {
namespace {

class FlightModel : public FlightFixture {
public:
    FlightModel() { Log::AddSink(log); }
    ~FlightModel() override { Log::RemoveSink(log); }
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
};

TEST_F(FlightModel, SpeedTargetFollowsThrottleAndStaysInItsRange) {
    aircraft->SetVelocity(-5);
    EXPECT_EQ(aircraft->velocity(), 0);
    aircraft->SetVelocity(100);
    EXPECT_EQ(aircraft->velocity(), aircraft->maxVelocity);
    aircraft->SetRollAmount(3);
    EXPECT_EQ(aircraft->rollAmount(), 1);
    aircraft->SetPitchDy(-2);
    EXPECT_EQ(aircraft->pitchDy(), -1);

    // Engine off, the throttle reads zero and the target is minInAirVelocity, never zero.
    ASSERT_TRUE(TakeOff());
    Seconds(15);
    aircraft->isEngineStarted = false;
    aircraft->SetThrustInput(1);
    EXPECT_EQ(aircraft->thrustInput(), 0);
    float before = aircraft->velocity();
    Seconds(1);
    EXPECT_NEAR(before - aircraft->velocity(), aircraft->thrust * 1, 0.01f);
    Seconds(20);
    EXPECT_EQ(aircraft->velocity(), aircraft->minInAirVelocity);
    // Reverse thrust in the air lowers the target, and the flight step keeps the minimum flying speed.
    aircraft->isEngineStarted = true;
    aircraft->SetThrustInput(-1);
    Seconds(5);
    // (Read after the frame's own update, which has lowered it again by thrust × frame time.)
    EXPECT_GE(aircraft->velocity(), aircraft->minInAirVelocity - aircraft->thrust * Frame - 1e-4f);
    EXPECT_NEAR(body->velocity().Magnitude(), aircraft->minInAirVelocity, 2.5f);
}

TEST_F(FlightModel, BrakingOverridesIdleDragUntilReleased) {
    Seconds(0.5);
    EXPECT_EQ(body->drag, 0.25f);
    aircraft->Brake(1);
    EXPECT_TRUE(aircraft->isBraking);
    Seconds(0.5);
    EXPECT_EQ(body->drag, 0.6f);  // the idle drag does not touch it while braking
    EXPECT_EQ(aircraft->wheels[1]->brakeTorque, 1500);
    EXPECT_EQ(aircraft->wheels[2]->brakeTorque, 1500);
    EXPECT_EQ(aircraft->wheels[0]->brakeTorque, 0);
    EXPECT_EQ(aircraft->wheels[0]->motorTorque, 1000);  // kept while braking, as authored behaviour
    aircraft->Brake(0);
    EXPECT_EQ(body->drag, 0);
    Seconds(0.1);
    EXPECT_EQ(body->drag, 0.25f);
    aircraft->SetThrustInput(0.3f);
    Seconds(0.1);
    EXPECT_EQ(body->drag, 0);
    EXPECT_EQ(aircraft->wheels[1]->brakeTorque, 0);
}

TEST_F(FlightModel, StateChangesWaitForTheDelayTimer) {
    ASSERT_TRUE(TakeOff());
    float stamp = aircraft->stampTime;
    aircraft->GetOnGround();  // just after take-off: refused
    EXPECT_TRUE(flying());
    EXPECT_EQ(aircraft->stampTime, stamp);
    Seconds(aircraft->delayTimer + 0.1f);
    aircraft->GetOnGround();
    EXPECT_FALSE(flying());
    EXPECT_GT(aircraft->stampTime, stamp + aircraft->delayTimer);
}

TEST_F(FlightModel, DegenerateSettingsDriveNothing) {
    ASSERT_TRUE(TakeOff());
    Seconds(25);
    Controls(1, 0, 0);
    Seconds(20);  // level and steady at top speed

    // Both band ends zeroed (as a mission does): the band has no width but the speed is above it, so the
    // stall factor is 0 and the aircraft flies on.
    aircraft->criticalVelocity = aircraft->minInAirVelocity = 0;
    Seconds(2);
    EXPECT_EQ(aircraft->deviation, 0);
    EXPECT_TRUE(body->velocity().IsFinite());
    aircraft->criticalVelocity = 30;
    aircraft->minInAirVelocity = 20;
    Seconds(2);

    struct Case {
        const char* name;
        void (*apply)(Foundation::AircraftPhysics&);
    };
    const Case cases[] = {
        // All speeds zero: the speed target is 0 and the stall factor 0/0.
        {"all speeds zero",
         [](Foundation::AircraftPhysics& a) { a.maxVelocity = a.criticalVelocity = a.minInAirVelocity = 0; }},
        // A zero turn-rate factor divides the heading lead by zero.
        {"no turn rate", [](Foundation::AircraftPhysics& a) { a.minLerp = a.maxLerp = 0; a.slerpSmoothed = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float crit = aircraft->criticalVelocity, low = aircraft->minInAirVelocity, top = aircraft->maxVelocity;
        float minLerp = aircraft->minLerp, maxLerp = aircraft->maxLerp;
        Vector3 v = body->velocity();
        Quaternion q = aircraft->transform()->rotation();
        c.apply(*aircraft);
        Seconds(1);
        EXPECT_TRUE(body->velocity().IsFinite());
        EXPECT_TRUE(position().IsFinite());
        // Coasting: no velocity drive and a zero rotation step (gravity is off in flight, drag 0 at full
        // throttle).
        EXPECT_NEAR(Vector3::Distance(body->velocity(), v), 0, 0.01f);
        EXPECT_LT(Quaternion::Angle(aircraft->transform()->rotation(), q), 0.01f);
        EXPECT_EQ(body->angularVelocity(), Vector3::Zero());
        EXPECT_EQ(log->Count(LogLevel::Error), 0u);
        aircraft->criticalVelocity = crit;
        aircraft->minInAirVelocity = low;
        aircraft->maxVelocity = top;
        aircraft->minLerp = minLerp;
        aircraft->maxLerp = maxLerp;
        Seconds(5);
    }
}

TEST_F(FlightModel, ZeroSpeedBandLeavesAParkedAircraftQuiet) {
    // As a mission's finish leaves it: the band's ends zeroed on a parked aircraft, stick to one side. At
    // rest its ground factor (2 × 0 / 0) and steering factor (the curve at 0 / 0) are no numbers: they
    // drive nothing, and nothing is logged. Frozen (as an unflown parked aircraft is), its speed reads
    // exactly 0; settled on its wheels, it may creep by a hair.
    Seconds(1);
    aircraft->criticalVelocity = aircraft->minInAirVelocity = 0;
    Controls(0, 1, 0);
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "settled");
        body->isKinematic = frozen;
        Vector3 parked = position();
        Seconds(2);
        EXPECT_EQ(log->Count(LogLevel::Error), 0u);
        EXPECT_TRUE(std::isfinite(aircraft->wheels[0]->steerAngle));
        if (frozen) {
            EXPECT_EQ(aircraft->wheels[0]->steerAngle, 0);
        }
        EXPECT_NEAR(Vector3::Distance(position(), parked), 0, 0.01f);
        EXPECT_FALSE(flying());
    }
}

TEST_F(FlightModel, ZeroRollAngleGivesNoRollAmountOnTheGround) {
    aircraft->rollAngle = 0;
    aircraft->transform()->SetRotation(Quaternion::Euler(0, 0, 3));
    Seconds(0.5);
    EXPECT_EQ(aircraft->rollAmount(), 0);
    EXPECT_EQ(aircraft->slerpSmoothed, 0);
}

}  // namespace
}  // namespace FlightTests
