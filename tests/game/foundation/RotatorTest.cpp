#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/foundation/Rotator.h"
#include "tests/support/HeadlessRuntime.h"

using Foundation::Rotator;

namespace {

constexpr double Frame = 1.0 / 64.0;

struct RotatorTest : TestSupport::HeadlessRuntime {
    Rotator* Spinner(const Engine::Vector3& axis, const Engine::Vector3& authoredEuler = {}) {
        Engine::GameObject* go = rt->CreateGameObject("Radar");
        go->transform()->SetLocalEulerAngles(authoredEuler);
        auto* r = go->AddComponent<Rotator>();
        r->axis = axis;
        return r;
    }
};

// Rotation between the orientation at the first frame and after a second of frames, about the axis.
TEST_F(RotatorTest, TurnsFiftyDegreesPerSecondFromARandomStartAboutTheNormalisedAxis) {
    struct Case {
        Engine::Vector3 axis;
        Engine::Vector3 unit;
    };
    const Case cases[] = {{{0, 1, 0}, {0, 1, 0}}, {{0, 0, 4}, {0, 0, 1}}, {{3, 0, 0}, {1, 0, 0}}};
    for (const Case& c : cases) {
        Rotator* r = Spinner(c.axis);
        rt->Step(Frame);
        float seed = r->seed;
        EXPECT_GE(seed, 0);
        EXPECT_LT(seed, 360);
        Engine::Quaternion start = r->transform()->localRotation();
        rt->StepFrames(64, Frame);
        Engine::Quaternion expected = Engine::Quaternion::Euler(c.unit * (seed + 50 * 65 * static_cast<float>(Frame)));
        EXPECT_NEAR(Engine::Quaternion::Angle(r->transform()->localRotation(), expected), 0, 0.05f) << c.axis.x << c.axis.z;
        EXPECT_NEAR(Engine::Quaternion::Angle(start, r->transform()->localRotation()), 50, 0.05f);
    }
}

// Reading the angles back from the rotation would stall where x passes 90 degrees.
TEST_F(RotatorTest, KeepsTurningThroughNinetyDegreesInX) {
    Rotator* r = Spinner({1, 0, 0});
    rt->Step(Frame);
    float seed = r->seed;
    rt->StepSeconds(8, Frame);  // 400 degrees further: past 90 and 270 whatever the start
    Engine::Quaternion expected = Engine::Quaternion::Euler(seed + 50 * (8 + static_cast<float>(Frame)), 0, 0);
    EXPECT_NEAR(Engine::Quaternion::Angle(r->transform()->localRotation(), expected), 0, 0.1f);
}

// Hours of turning add up to a million degrees, where a float's steps are as coarse as a frame's turn.
TEST_F(RotatorTest, AfterHoursOfTurningItStillTurnsFiftyDegreesPerSecond) {
    Rotator* r = Spinner({0, 1, 0});
    rt->Step(Frame);
    rt->clock().SetTimeScale(60000);  // one frame of a third of a second: 20,000 s of game time
    rt->Step(1.0 / 3.0);
    rt->clock().SetTimeScale(1);
    Engine::Quaternion before = r->transform()->localRotation();
    rt->StepFrames(64, Frame);
    EXPECT_NEAR(Engine::Quaternion::Angle(before, r->transform()->localRotation()), 50, 0.05f);
}

TEST_F(RotatorTest, AxisOfLengthZeroIsReportedOnceAndLeavesTheObjectAlone) {
    for (const Engine::Vector3& axis : {Engine::Vector3{0, 0, 0}, Engine::Vector3{0, 1e-6f, 0}}) {
        sink->Clear();
        Rotator* r = Spinner(axis, {10, 20, 30});
        Engine::Quaternion authored = r->transform()->localRotation();
        rt->StepFrames(30, Frame);
        EXPECT_NEAR(Engine::Quaternion::Angle(r->transform()->localRotation(), authored), 0, 1e-3f);
        EXPECT_EQ(Warnings(), 1u);
        EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "Rotator"));
    }
}

}  // namespace
