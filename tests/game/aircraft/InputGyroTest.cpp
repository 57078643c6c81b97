#include <cmath>

#include "AircraftFixture.h"
#include "game/aircraft/InputGyro.h"

using namespace Engine;

namespace {

struct InputGyroTest : AircraftTests::AircraftFixture {
    InputGyro* gyro = rt.CreateGameObject("Gyro", scene)->AddComponent<InputGyro>();

    // One frame of `dt` seconds with the device reading `g`, then a reading.
    Vector3 Read(Vector3 g, double dt = 1.0 / 60.0) {
        input().SetAcceleration(g);
        rt.Step(dt);
        return gyro->GetAngle(false);
    }
};

TEST_F(InputGyroTest, SmoothingFollowsAtTwentyPerSecondAndAtOnceFromAFiftiethOfASecondUp) {
    // At 60 frames per second a third of the way each reading.
    Vector3 r = Read({0, 0.6f, -0.8f});
    EXPECT_NEAR(r.y, 0.2f, 1e-5);
    EXPECT_NEAR(r.z, -0.8f / 3, 1e-5);
    r = Read({0, 0.6f, -0.8f});
    EXPECT_NEAR(r.y, 0.2f + 0.4f / 3, 1e-5);
    // 0.05 s or longer: the reading is the accelerometer's.
    r = Read({0.3f, -0.1f, -0.9f}, 0.05);
    EXPECT_NEAR(r.x, 0.3f, 1e-6);
    EXPECT_NEAR(r.y, -0.1f, 1e-6);
    EXPECT_NEAR(r.z, -0.9f, 1e-6);
    r = Read({0, 0, -1}, 0.2);
    EXPECT_NEAR(r.z, -1, 1e-6);
}

TEST_F(InputGyroTest, CalibrationMakesTheHeldAttitudeNeutral) {
    Vector3 held{0.3f, -0.5f, -0.7f};
    input().SetAcceleration(held);
    rt.Step();
    gyro->calibrateAccelerometer();
    float length = held.Magnitude();
    for (int i = 0; i < 30; ++i) {
        Vector3 r = Read(held);
        ASSERT_NEAR(r.x, 0, 1e-5) << i;
        ASSERT_NEAR(r.y, 0, 1e-5) << i;
        ASSERT_NEAR(r.z, -length, 1e-5) << i;
    }
    // Tilting away from the held attitude gives roll and pitch components.
    Vector3 tilted = Quaternion::AngleAxis(20, Vector3{0, 1, 0}) * held;
    Vector3 r = Read(tilted, 0.05);
    EXPECT_GT(std::fabs(r.x) + std::fabs(r.y), 0.1f);
    EXPECT_NEAR(r.Magnitude(), length, 1e-4);
    // Without any reading (a desktop) calibration keeps the identity.
    input().SetAcceleration({0, 0, 0});
    rt.Step(0.05);
    gyro->calibrateAccelerometer();
    EXPECT_TRUE(gyro->CalibrationMatrix.IsIdentity());
}

TEST_F(InputGyroTest, FaceDownFoldsTheReturnedPitchButNotTheStoredReading) {
    struct Case {
        float y;
        float folded;
    };
    const Case cases[] = {{-0.4f, -1}, {0, 1}, {0.25f, 1.5f}};
    for (const auto& c : cases) {
        Vector3 r = Read({0.1f, c.y, 0.5f}, 0.05);
        EXPECT_NEAR(r.y, c.folded, 1e-6) << c.y;
        EXPECT_NEAR(gyro->RawSmoothedAngle().y, c.y, 1e-6) << c.y;
    }
    // Many face-down frames and a broken reading leave the smoothed state finite.
    for (int i = 0; i < 600; ++i) Read({0.1f, 0.9f, 0.4f});
    Read({NAN, 0, 0});
    Vector3 s = gyro->RawSmoothedAngle();
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    EXPECT_NEAR(s.y, 0.9f, 1e-4);
}

using InputGyroCreation = AircraftTests::AircraftFixture;

TEST_F(InputGyroCreation, AMissingSensorIsCreatedOnAnObjectNamedAfterIt) {
    InputGyro* created = InputGyro::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject()->GetName(), "InputGyro");
    EXPECT_EQ(InputGyro::Instance(), created);
}

}  // namespace
