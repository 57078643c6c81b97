/*
 * Moves a rocket at a fixed frame time and watches trail points being laid by distance and dropped
 * by age. The fixture's climb helper moves the object and then steps the runtime, so each new
 * position is seen by one frame. Several tests let the trail destroy its own object; they follow
 * it through a checked reference, because the plain pointers are of no use afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/TrailRenderer.h"

using namespace Engine;

namespace {

// A power of two is exact in binary, so 64 frames add up to 1 s without rounding.
constexpr double Frame = 1.0 / 64.0;

struct TrailTest : ::testing::Test {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    GameObject* go = nullptr;
    TrailRenderer* trail = nullptr;

    void SetUp() override {
        rt.CreateScene("t");
        NewRocket();
    }
    void NewRocket() {
        go = rt.CreateGameObject("Rocket");
        trail = go->AddComponent<TrailRenderer>();
        trail->time = 1;
        trail->minVertexDistance = 0.5f;
    }
    // Moves `step` units up each frame for `frames` frames, or until the rocket is gone.
    void Climb(int frames, float step) {
        // Turns false once the object is destroyed, which ends the loop before the plain pointer
        // is used again.
        Ref<GameObject> rocket(go);
        for (int i = 0; i < frames && rocket; ++i) {
            go->transform()->SetPosition(go->transform()->position() + Vector3{0, step, 0});
            rt.Step(Frame);
        }
    }
};

TEST_F(TrailTest, PointsAreLaidEveryMinimumDistanceAndExpireAfterTheTrailsTime) {
    Climb(64, 0.25f);  // 16 units in 1 s: a point every other frame
    EXPECT_NEAR(trail->positionCount(), 32, 1);
    for (int i = 1; i < trail->positionCount(); ++i) {
        // Index 0 is the oldest point, so ages must not rise along the trail.
        EXPECT_NEAR(Vector3::Distance(trail->GetPosition(i - 1), trail->GetPosition(i)), 0.5f, 1e-4f);
        EXPECT_LE(trail->PointAge(i), trail->PointAge(i - 1));
    }
    // In this half second the 16 oldest points expire and 16 new ones are laid, so the count stays
    // at 32.
    Climb(32, 0.25f);
    EXPECT_LE(trail->PointAge(0), trail->time) << "older points are gone";
    EXPECT_NEAR(trail->positionCount(), 32, 1);
}

TEST_F(TrailTest, AnObjectStandingStillLetsItsTrailRunOut) {
    struct Case {
        bool autodestruct;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        NewRocket();
        trail->autodestruct = c.autodestruct;
        Ref<GameObject> held(go);
        Climb(16, 1);
        // The youngest point is now about 0.9 s old and still inside the trail's 1 s; the next 0.2
        // s takes it past.
        rt.StepSeconds(0.9, Frame);
        EXPECT_GT(trail->positionCount(), 0) << c.autodestruct;
        rt.StepSeconds(0.2, Frame);
        EXPECT_EQ(static_cast<bool>(held), !c.autodestruct) << c.autodestruct;
        // The trail went with its object in this case and must not be touched any more.
        if (c.autodestruct) continue;
        EXPECT_EQ(trail->positionCount(), 0);
        Climb(2, 1);
        EXPECT_EQ(trail->positionCount(), 2) << "moving again starts it afresh";
    }
}

TEST_F(TrailTest, ATrailThatNeverHadPointsIsNotDestroyed) {
    trail->emitting = false;
    trail->autodestruct = true;
    Ref<GameObject> held(go);
    // Ten units of movement would lay points if emission were on. The wait after it exceeds the
    // trail's time, so an empty trail alone must not trigger the destruction.
    Climb(10, 1);
    rt.StepSeconds(2, Frame);
    EXPECT_TRUE(held);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailTest, StoppingEmissionDrainsTheTrailAndClearRestartsItWhereTheObjectIs) {
    trail->autodestruct = true;
    Climb(8, 1);
    trail->Clear();
    // Clearing empties a trail that destroys its object when it runs out, yet the object must
    // survive and lay a new point where it stands.
    rt.Step(Frame);
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_EQ(trail->GetPosition(0), go->transform()->position());
    Ref<GameObject> held(go);
    Climb(8, 1);
    trail->emitting = false;
    // 32 frames are 0.5 s since the last point was laid. The 40 after them make 72 frames, or
    // 1.125 s, past the 1 s limit.
    Climb(32, 1);
    EXPECT_TRUE(held) << "points still younger than 1 s";
    Climb(40, 1);
    EXPECT_FALSE(held);
}

}  // namespace
