/*
 * Checks the two-, three- and four-component vectors: tolerant equality, the left-handed axis
 * frame, and the fallbacks for zero, tiny and huge input. The vector == is itself approximate, so
 * EXPECT_EQ on vectors allows small rounding errors; ExpectNear serves where trigonometry or
 * repeated steps need a wider margin. Angle and SignedAngle work in degrees, whereas RotateTowards
 * takes radians. Where a direction is not unique, as between opposite vectors, the tests check
 * length and angle rather than a particular result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

using Engine::Mathf;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

namespace {

// Uses an absolute tolerance per component, wider by default than the one built into ==.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(VectorTest, EqualityIsApproximate) {
    // The neighbouring checks bracket the tolerance: a gap of about 1e-6 counts as equal and one
    // of 1e-4 does not.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
    EXPECT_EQ(Vector2(1, 2), Vector2(1.000001f, 2));
    EXPECT_NE(Vector2(1, 2), Vector2(1.0001f, 2));
    EXPECT_EQ(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4.000001f));
    EXPECT_NE(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4.001f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Tolerance does not rescue NaN: a vector holding it is unequal even to an identical one.
    EXPECT_NE(Vector3(nan, 0, 0), Vector3(nan, 0, 0));
}

TEST(VectorTest, ArithmeticAndIndexing) {
    Vector3 a{1, 2, 3}, b{4, 5, 6};
    EXPECT_EQ(a + b, Vector3(5, 7, 9));
    EXPECT_EQ(b - a, Vector3(3, 3, 3));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_EQ(2.0f * a, Vector3(2, 4, 6));
    EXPECT_EQ(b / 2.0f, Vector3(2, 2.5f, 3));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    Vector3 c = a;
    // The compound operators run in sequence: (5, 7, 9), then (4, 6, 8), then (8, 12, 16), then
    // (2, 3, 4).
    c += b;
    c -= Vector3::One();
    c *= 2.0f;
    c /= 4.0f;
    EXPECT_EQ(c, Vector3(2, 3, 4));
    // Indexing returns a writable reference, and the neighbouring components must stay as they
    // were.
    c[1] = 9;
    EXPECT_EQ(c[0], 2);
    EXPECT_EQ(c[1], 9);
    EXPECT_EQ(c[2], 4);
    EXPECT_EQ(Vector3::Scale(a, b), Vector3(4, 10, 18));
    // Min and Max choose per component, so the result can mix both inputs.
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {2, 4, 3}), Vector3(1, 4, 3));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {2, 4, 3}), Vector3(2, 5, 3));
    // 2D <-> 3D conversions: widening is implicit, narrowing explicit.
    Vector3 widened = Vector2(1, 2);
    EXPECT_EQ(widened, Vector3(1, 2, 0));
    EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
    // Narrowing from four components drops w without dividing by it.
    EXPECT_EQ(Vector3(Vector4(Vector3(1, 2, 3), 4)), Vector3(1, 2, 3));
}

TEST(VectorTest, AxesAreLeftHanded) {
    // The three products follow the cycle right, up, forward. Swapping the operands of one would
    // flip its sign.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(Vector3::Left(), -Vector3::Right());
    EXPECT_EQ(Vector3::Down(), -Vector3::Up());
    EXPECT_EQ(Vector3::Back(), -Vector3::Forward());
}

TEST(VectorTest, NormaliseGivesZeroForTinyVectors) {
    struct Case { Vector3 in; Vector3 out; };
    // Lengths up to and including 1e-5 give zero, which avoids dividing by a vanishing length.
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-6f, 0, 0}, {0, 0, 0}},
        {{1e-5f, 0, 0}, {0, 0, 0}},   // exactly at the threshold: still zero
        {{2e-5f, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(c.in.Normalized(), c.out);
        // The in-place form works on a copy and must agree with the one that returns a value.
        Vector3 v = c.in;
        v.Normalize();
        ExpectNear(v, c.out);
    }
    EXPECT_EQ(Vector2(1e-6f, 0).Normalized(), Vector2::Zero());
    EXPECT_FLOAT_EQ(Vector2(3, 4).Normalized().Magnitude(), 1.0f);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 2).Magnitude(), 3.0f);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 2).SqrMagnitude(), 9.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
}

TEST(VectorTest, AnglesAndSignedAngles) {
    struct Case { Vector3 a, b, axis; float angle, signedAngle; };
    // The sign follows the axis component of a × b: for right to forward the cross product is (0,
    // -1, 0), which opposes up, hence -90. Squaring 1e20 gives 1e40, beyond the float range, so
    // those rows need a calculation that avoids it.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 90, -90},   // right to forward is a left turn about up
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90, 90},    // forward to right is a right turn
        {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}, 45, 45},
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 180, 180},  // cross is zero: sign(0) = +1
        {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, 0, 0},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0},      // degenerate input gives 0
        {{1e-8f, 0, 0}, {0, 1e-8f, 0}, {0, 0, 1}, 0, 0},
        {{1e20f, 0, 0}, {0, 0, 1e20f}, {0, 1, 0}, 90, -90},  // no overflow in the denominator
        {{1e20f, 0, 0}, {1e20f, 0, 0}, {0, 1, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.angle, 1e-3f) << c.a << " " << c.b;
        EXPECT_NEAR(Vector3::SignedAngle(c.a, c.b, c.axis), c.signedAngle, 1e-3f) << c.a << " " << c.b;
    }
    EXPECT_NEAR(Vector2::Angle({1, 0}, {0, 1}), 90, 1e-4f);
    // In two dimensions a turn from x towards y is positive.
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({0, 1}, {1, 0}), -90, 1e-4f);
    // For opposite vectors the cross term is zero, and the sign is taken as positive.
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {-1, 0}), 180, 1e-4f);
    EXPECT_EQ(Vector2::Perpendicular({1, 0}), Vector2(0, 1));
    // (x, y) maps to (-y, x), a quarter turn from x towards y that keeps the length.
    EXPECT_EQ(Vector2::Perpendicular({2, 3}), Vector2(-3, 2));
}

TEST(VectorTest, ProjectionsAndReflection) {
    // The direction need not be unit length: the dot is 8, divided by the squared length 4 gives
    // 2, and 2 * (0, 2, 0) = (0, 4, 0).
    EXPECT_EQ(Vector3::Project({3, 4, 5}, {0, 2, 0}), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, {0, 3, 0}), Vector3(3, 0, 5));
    // A degenerate plane normal leaves the vector alone.
    EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::Zero()), Vector3(3, 4, 5));
    EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, {1e-9f, 0, 0}), Vector3(3, 4, 5));
    // The part along the normal is reversed: v - 2 * dot * n with dot = -1 turns y from -1 into 1.
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::Up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2::Reflect({1, -1}, Vector2::Up()), Vector2(1, 1));
    EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
}

TEST(VectorTest, MoveTowardsLerpAndClamp) {
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    // The step of 3 exceeds the distance of 1, so the result stops at the target.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
    // With no distance left there is no direction to normalise, and the point stays put.
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 3), Vector3(1, 1, 1));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 10}, 4), Vector2(0, 4));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f), Vector3(5, 10, 15));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2.0f), Vector3(10, 20, 30));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, -1.0f), Vector3(0, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 2.0f), Vector3(20, 40, 60));
    // Length 10 is scaled to 5 with the direction kept; the next check shows that shorter vectors
    // are not stretched.
    EXPECT_EQ(Vector3::ClampMagnitude({0, 6, 8}, 5), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 10), Vector3(0, 3, 4));
    EXPECT_EQ(Vector2::ClampMagnitude({6, 8}, 5), Vector2(3, 4));
}

TEST(VectorTest, SlerpRotatesDirectionAndLerpsLength) {
    // Halfway, the direction has turned 45 degrees and the length is midway between 1 and 2, so
    // 1.5.
    ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 2}, 0.5f), Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 1.5f);
    ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 1}, 2.0f), Vector3(0, 0, 1));
    // Unclamped t = 2 doubles the quarter turn to a half turn.
    ExpectNear(Vector3::SlerpUnclamped({1, 0, 0}, {0, 0, 1}, 2.0f), Vector3(-1, 0, 0));
    // Opposite directions still turn through 90 degrees at the midpoint.
    Vector3 mid = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(mid.Magnitude(), 1.0f, 1e-5f);
    // Many planes contain two opposite vectors, so the midpoint is tested for being perpendicular,
    // not for a fixed direction.
    EXPECT_NEAR(Vector3::Dot(mid, {1, 0, 0}), 0.0f, 1e-5f);
}

TEST(VectorTest, RotateTowardsLimitsAngleAndMagnitude) {
    float quarter = Mathf::PI / 4.0f;
    // The third argument limits the turn in radians and the fourth limits the change in length; 0
    // keeps the length at 1.
    ExpectNear(Vector3::RotateTowards({1, 0, 0}, {0, 0, 1}, quarter, 0),
               Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    // The angle limit covers the whole quarter turn, but the length may grow by just 1, from 1 to
    // 2.
    ExpectNear(Vector3::RotateTowards({1, 0, 0}, {0, 0, 3}, Mathf::PI, 1.0f), Vector3(0, 0, 2));
    ExpectNear(Vector3::RotateTowards({1, 0, 0}, {0, 0, 3}, Mathf::PI, 10.0f), Vector3(0, 0, 3));
    // Zero current falls back to moving towards the target.
    ExpectNear(Vector3::RotateTowards({0, 0, 0}, {0, 0, 3}, 0.1f, 1.0f), Vector3(0, 0, 1));
    // Antiparallel input still turns by the requested amount.
    Vector3 r = Vector3::RotateTowards({1, 0, 0}, {-1, 0, 0}, Mathf::PI / 2.0f, 0);
    // The turn axis is arbitrary for opposite vectors, so the angle is checked rather than the
    // vector.
    EXPECT_NEAR(Vector3::Angle(r, {1, 0, 0}), 90.0f, 1e-3f);
}

TEST(VectorTest, SmoothDampReachesTarget) {
    Vector3 pos{0, 0, 0}, vel{0, 0, 0};
    // vel is updated by reference and must persist between steps. 300 steps of 0.02 make 6
    // seconds, 30 smoothing times.
    for (int i = 0; i < 300; ++i) pos = Vector3::SmoothDamp(pos, {10, 0, -5}, vel, 0.2f, Mathf::Infinity, 0.02f);
    ExpectNear(pos, Vector3(10, 0, -5), 1e-3f);
    vel = {1, 1, 1};
    // A zero time step returns the current position even though vel is not zero.
    EXPECT_EQ(Vector3::SmoothDamp({1, 2, 3}, {9, 9, 9}, vel, 0.2f, Mathf::Infinity, 0.0f), Vector3(1, 2, 3));
}

TEST(VectorTest, FiniteChecksAndPrinting) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Vector3(1, 2, 3).IsFinite());
    // One infinite or NaN component is enough to make the whole vector non-finite.
    EXPECT_FALSE(Vector3(1, inf, 3).IsFinite());
    EXPECT_FALSE(Vector3(1, 2, nan).IsFinite());
    EXPECT_FALSE(Vector2(nan, 0).IsFinite());
    EXPECT_FALSE(Vector4(0, 0, 0, inf).IsFinite());
    std::ostringstream os;
    os << Vector3(1, 2.5f, -3) << ' ' << Vector2(1, 2) << ' ' << Vector4(1, 2, 3, 4);
    // The numbers use default stream formatting, so whole values print without a decimal point.
    EXPECT_EQ(os.str(), "(1, 2.5, -3) (1, 2) (1, 2, 3, 4)");
}

TEST(VectorTest, Vector4Basics) {
    Vector4 a{1, 2, 3, 4};
    EXPECT_FLOAT_EQ(Vector4::Dot(a, a), 30.0f);
    // Direction times length rebuilds the vector; the approximate == absorbs the rounding.
    EXPECT_EQ(a.Normalized() * a.Magnitude(), a);
    EXPECT_EQ(Vector4::Lerp(Vector4::Zero(), a, 0.5f), Vector4(0.5f, 1, 1.5f, 2));
    // w takes part in the distance like the other components.
    EXPECT_EQ(Vector4::MoveTowards(Vector4::Zero(), {0, 0, 0, 10}, 2), Vector4(0, 0, 0, 2));
    EXPECT_EQ(Vector4::Scale(a, a), Vector4(1, 4, 9, 16));
    EXPECT_EQ(a[3], 4.0f);
}

}  // namespace
