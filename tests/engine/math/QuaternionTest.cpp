/*
 * Pins the rotation conventions of the engine's quaternions: axis signs, product order, Euler
 * order and the canonical range of extracted angles. The sign and product tests compare with
 * vectors worked out independently, while many later tests build their expected values from Euler
 * and AngleAxis, so a break in those two shows up widely. Rotations are mostly compared through
 * ExpectSameRotation, because a quaternion and its negation turn vectors alike. Angles are in
 * degrees throughout. Degenerate input, such as zero axes, zero quaternions and antiparallel
 * vectors, must give a defined rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/math/Quaternion.h"

using Engine::Mathf;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

// Compares component by component with an absolute tolerance, so a failure names the axis that is
// off. Callers pass a larger tolerance where the vectors are long or the angles large.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation: q and -q both count.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and fabs
    // folds q and -q together. The default tolerance of 1e-4 therefore admits a difference of
    // about 1.6 degrees; finer checks need to compare components or angles. Normalising first
    // keeps the length of the inputs out of the result.
    float d = std::fabs(Quaternion::Dot(a.Normalized(), b.Normalized()));
    EXPECT_NEAR(d, 1.0f, tol) << a << " vs " << b;
}

// These take degrees, like the Quaternion functions, and convert because the standard functions
// expect radians.
float S(float deg) { return std::sin(deg * Mathf::Deg2Rad); }
float C(float deg) { return std::cos(deg * Mathf::Deg2Rad); }

TEST(QuaternionTest, AxisSignsFollowTheEngineFrame) {
    // The negative angle and the one past 90 degrees catch sign errors that 30 alone might hide;
    // at 170 the cosine is negative.
    for (float a : {30.0f, 90.0f, -45.0f, 170.0f}) {
        // +x pitches the nose down, +y turns right, +z banks left.
        ExpectNear(Quaternion::Euler(a, 0, 0) * Vector3::Forward(), {0, -S(a), C(a)});
        ExpectNear(Quaternion::Euler(0, a, 0) * Vector3::Forward(), {S(a), 0, C(a)});
        ExpectNear(Quaternion::Euler(0, 0, a) * Vector3::Right(), {C(a), S(a), 0});
        // A turn about up must match the y angle of Euler, so both ways of building a yaw agree in
        // sign.
        ExpectNear(Quaternion::AngleAxis(a, Vector3::Up()) * Vector3::Forward(), {S(a), 0, C(a)});
    }
}

TEST(QuaternionTest, AngleAxisComponents) {
    Quaternion q = Quaternion::AngleAxis(90, {0, 2, 0});  // axis is normalised
    EXPECT_NEAR(q.x, 0, 1e-6f);
    // A quaternion stores half the angle: sin 45 and cos 45 are both sqrt(0.5), about 0.7071.
    EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.z, 0, 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    // A zero axis has no direction to turn about, so the result is the identity.
    Quaternion z = Quaternion::AngleAxis(90, Vector3::Zero());
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    EXPECT_EQ(z.z, 0);
    EXPECT_EQ(z.w, 1);

    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(72, {1, 2, -2}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 72, 1e-3f);
    // The axis comes back at unit length; (1, 2, -2) has length 3.
    ExpectNear(axis, Vector3(1, 2, -2) / 3.0f);
    Quaternion::Identity().ToAngleAxis(angle, axis);
    // The axis is left unchecked, since a zero turn has no unique one.
    EXPECT_EQ(angle, 0);
}

TEST(QuaternionTest, ProductAppliesRightOperandFirst) {
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    // Pitch first: forward -> down, then yaw leaves down alone.
    ExpectNear((yaw * pitch) * Vector3::Forward(), Vector3::Down());
    // Yaw first: forward -> right, then pitch about x leaves right alone.
    ExpectNear((pitch * yaw) * Vector3::Forward(), Vector3::Right());
    // An off-axis vector shows that the product equals applying the two rotations one after the
    // other.
    ExpectNear((yaw * pitch) * Vector3(1, 2, 3), yaw * (pitch * Vector3(1, 2, 3)));
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // The table includes a 90 degree pitch, where y and z turn about the same line, and angles
    // beyond a full turn.
    const float cases[][3] = {{10, 20, 30}, {-80, 200, 45}, {90, 0, 90}, {0, 0, 0}, {400, -725, 33}};
    for (const auto& e : cases) {
        // The rightmost factor acts first, so this spells out z, then x, then y.
        Quaternion expected = Quaternion::AngleAxis(e[1], Vector3::Up()) *
                              Quaternion::AngleAxis(e[0], Vector3::Right()) *
                              Quaternion::AngleAxis(e[2], Vector3::Forward());
        ExpectSameRotation(Quaternion::Euler(e[0], e[1], e[2]), expected);
        ExpectSameRotation(Quaternion::Euler(Vector3{e[0], e[1], e[2]}), expected);
    }
}

TEST(QuaternionTest, EulerExtractionTable) {
    struct Case { Vector3 in, out; };
    // Extraction picks one canonical triple per rotation. A pitch of 100 becomes 80 with y and z
    // turned by 180. At x = 90 only a combination of y and z matters, so z is reported as 0 and y
    // becomes 10 - 20 = -10, that is 350. At x = -90 the sum counts instead: 10 + 20 = 30.
    const Case cases[] = {
        {{-10, -20, -30}, {350, 340, 330}},
        {{180, 0, 0}, {0, 180, 180}},
        {{100, 0, 0}, {80, 180, 180}},
        {{90, 10, 20}, {90, 350, 0}},
        {{-90, 10, 20}, {270, 30, 0}},
        {{0, 0, 400}, {0, 0, 40}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -1e-4f, 0}, {0, 359.9999f, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        // These are plain differences with no wrap at 360, so 0 in place of 359.9999 would fail.
        // The sine of the pitch is flat near 90 degrees, which turns small float errors into
        // larger angle errors.
        EXPECT_NEAR(e.x, c.out.x, 2e-3f) << "Euler" << c.in;
        EXPECT_NEAR(e.y, c.out.y, 2e-3f) << "Euler" << c.in;
        EXPECT_NEAR(e.z, c.out.z, 2e-3f) << "Euler" << c.in;
    }
}

TEST(QuaternionTest, ExtractedAnglesAreInRangeAndRoundTrip) {
    // The fixed seed repeats the same draws from run to run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(12345);
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (int i = 0; i < 500; ++i) {
        // Normalising four independent normal draws spreads the samples evenly over the space of
        // rotations.
        Quaternion q = Quaternion::Normalize({n(rng), n(rng), n(rng), n(rng)});
        Vector3 e = q.EulerAngles();
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(e[k], 0.0f);
            // The strict bound matters because adding 360 to a tiny negative angle such as -1e-6
            // rounds to exactly 360 in float.
            EXPECT_LT(e[k], 360.0f);
            // -0.0f passes the >= 0 check, so the sign bit is tested separately.
            EXPECT_FALSE(std::signbit(e[k]));
        }
        // Pitch stays within 90 degrees of level, written as 0 to 90 or 270 to 360.
        EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e;
        ExpectSameRotation(Quaternion::Euler(e), q);
    }
    // Gimbal-locked inputs still round-trip as rotations, with z folded into y.
    for (float x : {90.0f, -90.0f}) {
        for (float y : {0.0f, 45.0f, 300.0f}) {
            Quaternion q = Quaternion::Euler(x, y, 70);
            Vector3 e = q.EulerAngles();
            // Exactly zero, not merely close. With x = 90, y = 45 and z = 70, y takes it all: 45 -
            // 70 = -25, reported as 335.
            EXPECT_EQ(e.z, 0.0f);
            ExpectSameRotation(Quaternion::Euler(e), q);
        }
    }
    // Unnormalised input is normalised before extraction.
    Quaternion big = Quaternion::Euler(10, 20, 30);
    // Scaling by 5 leaves the direction in four dimensions, and so the rotation, unchanged.
    big = {big.x * 5, big.y * 5, big.z * 5, big.w * 5};
    ExpectNear(big.EulerAngles(), {10, 20, 30}, 1e-3f);
}

TEST(QuaternionTest, NormaliseInverseDotAndEquality) {
    Quaternion zero{0, 0, 0, 0};
    // A zero quaternion has no direction to keep, so both the static and the in-place form fall
    // back to the identity.
    Quaternion n = Quaternion::Normalize(zero);
    EXPECT_EQ(n.w, 1.0f);
    EXPECT_EQ(n.x, 0.0f);
    zero.Normalize();
    EXPECT_EQ(zero.w, 1.0f);
    Quaternion q = Quaternion::Normalize({1, 2, 3, 4});
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::Identity());
    ExpectNear(q.Inverse() * (q * Vector3(4, 5, 6)), {4, 5, 6}, 1e-4f);

    // Equality compares rotations, so q == -q.
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    EXPECT_TRUE(Quaternion::Euler(0, 0, 0) == Quaternion::Identity());
    // One degree gives a dot of cos(0.5 degrees), about 1 - 3.8e-5, which is below the threshold.
    EXPECT_FALSE(Quaternion::Euler(0, 1, 0) == Quaternion::Identity());
    // The 1 - 1e-6 dot threshold means rotations within about 0.16 degrees compare equal.
    EXPECT_TRUE(Quaternion::Euler(0, 0.1f, 0) == Quaternion::Identity());
    // Here the dot is about 1 - 1.5e-6, just past the threshold; at 0.1 degrees it is about 1 -
    // 3.8e-7 and still equal.
    EXPECT_TRUE(Quaternion::Euler(0, 0.2f, 0) != Quaternion::Identity());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Quaternion(nan, 0, 0, 1).IsFinite());
    EXPECT_TRUE(q.IsFinite());
}

TEST(QuaternionTest, AngleBetween) {
    struct Case { Quaternion a, b; float angle; };
    // The angle is the shorter way round, at most 180: headings 10 and 350 are 20 apart, not 340.
    const Case cases[] = {
        {Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 90},
        {Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 20},
        {Quaternion::Identity(), Quaternion::Euler(0, 180, 0), 180},
        {Quaternion::Identity(), {0, 0, 0, -1}, 0},  // -identity is the same rotation
        {Quaternion::Euler(30, 0, 0), Quaternion::Euler(30, 0, 0), 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.angle, 1e-2f);
    // Within the 1 - 1e-6 dot threshold the angle is exactly zero.
    EXPECT_EQ(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 0.05f, 0)), 0.0f);
}

TEST(QuaternionTest, SlerpAndLerp) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);    // clamped
    ExpectSameRotation(Quaternion::Slerp(a, b, -1.0f), a);
    // Without clamping, t = 2 carries the 90 degree turn on to 180.
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
    // Shortest path: the negated target gives the same midpoint.
    Quaternion nb{-b.x, -b.y, -b.z, -b.w};
    ExpectSameRotation(Quaternion::Slerp(a, nb, 0.5f), Quaternion::Euler(0, 45, 0));
    // The short way from 10 to 350 passes through 0, so the midpoint is the identity and not a
    // half turn.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f),
                       Quaternion::Identity());
    // Nearly equal inputs take the normalised-lerp path and stay unit length.
    Quaternion c = Quaternion::Euler(0, 0.001f, 0);
    Quaternion m = Quaternion::Slerp(a, c, 0.5f);
    EXPECT_NEAR(Quaternion::Dot(m, m), 1.0f, 1e-6f);
    EXPECT_TRUE(m.IsFinite());
    // At the midpoint a normalised blend and a slerp agree by symmetry, so 45 degrees is exact
    // here.
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Lerp(a, nb, 1.0f), b);
    Quaternion l = Quaternion::Lerp(a, b, 0.3f);
    // A straight blend at t = 0.3 is shorter than unit length, about 0.94, so this fails if the
    // result is not renormalised.
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-6f);
}

TEST(QuaternionTest, RotateTowardsStepsByDegrees) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 30, 0));
    // A step larger than the remaining 90 degrees stops at the target.
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 200), b);
    // Equal inputs leave an angle of zero, which must not end up as a divisor; the components come
    // back unchanged.
    Quaternion same = Quaternion::RotateTowards(b, b, 5);
    EXPECT_EQ(same.x, b.x);
    EXPECT_EQ(same.y, b.y);
    EXPECT_EQ(same.w, b.w);
    // A negative step turns away.
    ExpectSameRotation(Quaternion::RotateTowards(a, b, -30), Quaternion::Euler(0, -30, 0));
}

TEST(QuaternionTest, LookRotation) {
    struct Case { Vector3 forward, up; };
    // Inputs need not be unit length or perpendicular: (0, -1, 2) leans towards the requested up.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{1, 1, 1}, {0, 1, 0}},
        {{0, -1, 2}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}},
        {{3, 0, 0}, {0, 5, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // Forward is matched exactly, while up is only a hint that fixes the roll.
        ExpectNear(q * Vector3::Forward(), c.forward.Normalized());
        // Up stays in the plane of forward and the requested up, on its side.
        Vector3 up = q * Vector3::Up();
        // The cross product is normal to the plane of forward and up, so a zero dot puts the
        // resulting up in that plane. The next check rules out the upside-down solution.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward, c.up).Normalized()), 0.0f, 1e-5f);
        EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
    }
    ExpectSameRotation(Quaternion::LookRotation({1, 0, 0}), Quaternion::Euler(0, 90, 0));
    // A zero forward gives no direction to look in, so the identity is returned.
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Forward parallel to up falls back to the from-to rotation from +z.
    ExpectSameRotation(Quaternion::LookRotation({0, 2, 0}, Vector3::Up()),
                       Quaternion::FromToRotation(Vector3::Forward(), Vector3::Up()));
    ExpectSameRotation(Quaternion::LookRotation({0, -1, 0}, Vector3::Up()), Quaternion::Euler(90, 0, 0));
    // A zero up cannot fix the roll; the result is the plain turn from +z to +x, a yaw of 90.
    ExpectSameRotation(Quaternion::LookRotation({1, 0, 0}, Vector3::Zero()), Quaternion::Euler(0, 90, 0));
}

TEST(QuaternionTest, FromToRotation) {
    struct Case { Vector3 from, to; };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 1, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 0.001f, 1}}, {{5, 0, 0}, {0, -2, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        ExpectNear(q * c.from.Normalized(), c.to.Normalized(), 1e-5f);
        // Minimal rotation: it turns by exactly the angle between the vectors.
        float angle = 0;
        Vector3 axis;
        q.ToAngleAxis(angle, axis);
        // An extra twist about the target would still map from onto to, but would make this angle
        // larger.
        EXPECT_NEAR(angle, Vector3::Angle(c.from, c.to), 1e-2f);
    }
    ExpectSameRotation(Quaternion::FromToRotation(Vector3::Zero(), {1, 0, 0}), Quaternion::Identity());
    ExpectSameRotation(Quaternion::FromToRotation({1, 0, 0}, Vector3::Zero()), Quaternion::Identity());
    // Antiparallel: half turn about norm(a × x), or a × y when a lies along x.
    ExpectSameRotation(Quaternion::FromToRotation({0, 0, 1}, {0, 0, -1}), {0, 1, 0, 0});
    // Here a × x = (0, 0, -1), and w = 0 marks a half turn. ExpectSameRotation accepts either sign
    // of the axis, as both describe the same half turn.
    ExpectSameRotation(Quaternion::FromToRotation({0, 1, 0}, {0, -3, 0}), {0, 0, -1, 0});
    ExpectSameRotation(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}), {0, 0, 1, 0});
    ExpectSameRotation(Quaternion::FromToRotation({-2, 0, 0}, {1, 0, 0}), {0, 0, -1, 0});
}

}  // namespace
