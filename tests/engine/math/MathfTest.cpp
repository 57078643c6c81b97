/*
 * Pins the edge cases of the scalar maths helpers: NaN input, ties in rounding, angle wrap-around,
 * zero-width ranges and zero time steps. Table-driven tests loop over small case structs and
 * stream the input into the failure message, so a broken row can be told apart. Exact comparison
 * is used where a helper must land on a value, and a tolerance where rounding may creep in. The
 * tests share no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

using Engine::Mathf;

namespace {
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathfTest, ClampPassesNaNThrough) {
    // NaN compares unequal even to itself, so EXPECT_EQ could not confirm it; isnan can.
    EXPECT_TRUE(std::isnan(Mathf::Clamp(kNaN, 0.0f, 1.0f)));
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(kNaN)));
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    // Mixed literal types resolve to the common type instead of being ambiguous.
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.25f, 0, 1), 0.25f);
    EXPECT_EQ(Mathf::Clamp01(2.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
}

TEST(MathfTest, SignOfZeroIsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // -0.0f equals 0.0f but has its sign bit set, so a Sign that read the bit would give -1 here.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Sign(2.0f), 1.0f);
}

TEST(MathfTest, RoundsHalfToEven) {
    struct Case { float in; int out; };
    // Ties go to the even neighbour: 2.5 gives 2 while 3.5 gives 4. 1e8f is exactly representable
    // as a float and fits an int.
    const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2},
                          {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {1e8f, 100000000}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
    }
    // Floor goes towards negative infinity, so -1.5 gives -2; a plain cast to int would truncate
    // to -1.
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
    // No undefined behaviour on values that do not fit an int.
    EXPECT_EQ(Mathf::RoundToInt(kNaN), 0);
    // 1e20 is far above the int range, so the result saturates at the largest int.
    EXPECT_EQ(Mathf::FloorToInt(1e20f), std::numeric_limits<int>::max());
}

TEST(MathfTest, DeltaAngleIsInHalfOpenRange) {
    struct Case { float a, b, expected; };
    // The result is the signed shortest turn from a to b: 0 to 270 is 270 - 360 = -90. Half turns
    // report +180, even for 0 to -180.
    const Case cases[] = {{0, 90, 90},     {0, 270, -90},   {10, 350, -20},  {350, 10, 20},
                          {0, 180, 180},   {180, 0, 180},   {0, -180, 180},  {0, 540, 180},
                          {720, 30, 30},   {-45, 45, 90},   {0, 0, 0},       {1080, -1080, 0}};
    for (const Case& c : cases) {
        float d = Mathf::DeltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.expected, 1e-4f) << c.a << " -> " << c.b;
        // The range check has no tolerance, so a result a hair above 180 fails even though
        // EXPECT_NEAR accepts it.
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(MathfTest, AngleHelpersTakeTheShortWay) {
    // The turn is +20, so the midpoint is 350 + 10 = 360. The result is not wrapped back to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10.0f, 350.0f, 0.25f), 5.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f, 1e-4f);  // t clamped
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // The 30 degree step covers the remaining 20, so the target itself comes back, as 10 and not
    // 370.
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
}

TEST(MathfTest, RepeatAndPingPong) {
    struct Case { float t, len, repeat, pingPong; };
    // Repeat wraps into [0, len), so -1 with length 3 gives 2. PingPong has period 2 * len: -1
    // wraps to 5, and 3 - |5 - 3| = 1. At t = len they differ most, 0 against 3.
    const Case cases[] = {{0, 3, 0, 0},   {1, 3, 1, 1},     {3, 3, 0, 3},     {4, 3, 1, 2},
                          {-1, 3, 2, 1},  {7.5f, 3, 1.5f, 1.5f}, {-4, 3, 2, 2}, {6, 3, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.len), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.len), c.pingPong, 1e-5f) << c.t;
    }
    // Truncated remainder keeps the dividend's sign, unlike Repeat.
    EXPECT_FLOAT_EQ(Mathf::Fmod(-1.0f, 3.0f), -1.0f);
}

TEST(MathfTest, LerpFamily) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 2), 4);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 2), 6);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 10), 1);
    // A reversed range works too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    // A zero-width range would divide by zero, so the result is fixed at 0.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // The cubic t * t * (3 - 2t) at 0.25 is 0.0625 * 2.5 = 0.15625, times 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 3), 10);
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 10, -1), 4);  // negative delta moves away
}

TEST(MathfTest, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with magnitude: a gap of 0.5 passes at one million, while 0.001 fails
    // next to 1.
    EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_FALSE(Mathf::Approximately(kNaN, kNaN));
}

TEST(MathfTest, MinMaxAndConstants) {
    EXPECT_EQ(Mathf::Min(3, 1, 2), 1);
    EXPECT_EQ(Mathf::Max(3.0f, 7.0f, -1.0f, 5.0f), 7.0f);
    // Mixed arguments must resolve to float; an int result would be 1.
    EXPECT_FLOAT_EQ(Mathf::Min(2, 1.5f), 1.5f);
    EXPECT_EQ(Mathf::Abs(-3), 3);
    EXPECT_EQ(Mathf::Abs(-2.5f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::PI, 180.0f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
    EXPECT_TRUE(Mathf::IsNaN(kNaN));
    EXPECT_FALSE(Mathf::IsFinite(Mathf::Infinity));
    EXPECT_TRUE(Mathf::IsFinite(1.0f));
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    float v = 0.0f, x = 0.0f;
    float previous = x;
    for (int i = 0; i < 200; ++i) {
        // v is passed by reference and carries the velocity from one step to the next. 200 steps
        // of 0.02 make 4 seconds, over 13 smoothing times.
        x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, Mathf::Infinity, 0.02f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);

    // maxSpeed limits the step.
    v = 0.0f;
    float y = Mathf::SmoothDamp(0.0f, 100.0f, v, 0.1f, 1.0f, 0.02f);
    // One step at speed 1 covers 0.02; the bound allows twice that, still far from the target of
    // 100.
    EXPECT_LE(y, 1.0f * 0.02f * 2.0f);

    // A paused clock (dt = 0) changes nothing and never produces NaN.
    v = 2.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, v, 0.3f, Mathf::Infinity, 0.0f), 3.0f);
    EXPECT_EQ(v, 2.0f);
}

}  // namespace
