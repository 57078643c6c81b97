/*
 * Tests keyframe curves, which map a time to a value, and paths, which map a fraction of their
 * length to a position and a unit tangent. Expected values are mostly worked out by hand from the
 * Hermite formula or from simple shapes such as straight lines and a square. Curves clamp outside
 * their keys; open paths clamp as well, while closed ones wrap. Path points and the closed flag
 * are edited directly between calls, so lengths must follow without any explicit rebuild.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Curve.h"
#include "engine/math/Path.h"

using Engine::Curve;
using Engine::Path;
using Engine::Vector3;

namespace {

// Compares each component by itself, so the tolerance limits the error per axis and not the
// distance.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(CurveTest, EmptyAndSingleKey) {
    Curve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0.0f);
    EXPECT_EQ(empty.FirstTime(), 0.0f);
    EXPECT_EQ(empty.LastTime(), 0.0f);
    Curve one;
    // Slopes of 5 have no effect with a single key: the curve is 7 at all times.
    one.AddKey(2.0f, 7.0f, 5.0f, 5.0f);
    for (float t : {-10.0f, 2.0f, 3.0f, 100.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f) << t;
    Curve c = Curve::Constant(4.0f);
    EXPECT_EQ(c.Evaluate(-1), 4.0f);
    EXPECT_EQ(c.Evaluate(9), 4.0f);
}

TEST(CurveTest, EvaluatesHermiteAndClampsOutside) {
    struct Case { Curve curve; float t, expected; };
    // Both values are 0, so the height comes from the tangents alone. Halfway, the Hermite weights
    // are 1/8 and -1/8: 1 * 1/8 + (-1) * (-1/8) = 0.25.
    Curve bump;
    bump.AddKey(0, 0, 0, 1);
    bump.AddKey(1, 0, -1, 0);
    Curve scaled;  // tangents are slopes in value per second, so a 2 s segment doubles their weight
    scaled.AddKey(0, 0, 0, 1);
    scaled.AddKey(2, 0, -1, 0);
    // The eased curve is 3t^2 - 2t^3, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625. The line from
    // (2, 10) to (4, 0) falls 5 per second, so at 3.5 it reaches 10 - 7.5 = 2.5.
    const Case cases[] = {
        {Curve::Linear(0, 0, 1, 10), 0.5f, 5},
        {Curve::Linear(0, 0, 1, 10), 0.25f, 2.5f},
        {Curve::Linear(0, 0, 1, 10), -1, 0},
        {Curve::Linear(0, 0, 1, 10), 2, 10},
        {Curve::Linear(2, 10, 4, 0), 3.5f, 2.5f},
        {Curve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {Curve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {Curve::EaseInOut(0, 0, 1, 1), 0.0f, 0.0f},
        {Curve::EaseInOut(0, 0, 1, 1), 1.0f, 1.0f},
        {bump, 0.5f, 0.25f},
        {scaled, 1.0f, 0.5f},
        {Curve::Constant(1, 3, 6), 2, 6},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;

    // Three keys: each segment uses its own pair.
    Curve three;
    three.AddKey(0, 0, 1, 1);
    // The incoming slope is 1 and the outgoing slope -1, so both segments are straight and meet in
    // a peak. Using the wrong side's tangent would bend one of them.
    three.AddKey(1, 1, 1, -1);
    three.AddKey(2, 0, -1, -1);
    EXPECT_NEAR(three.Evaluate(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(three.Evaluate(1.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(three.Evaluate(0.5f), 0.5f, 1e-5f);
}

TEST(CurveTest, StepsOnInfiniteTangentAndPassesNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    Curve step;
    // An infinite tangent holds the earlier key's value up to the next key, where the new value
    // takes over at once.
    step.AddKey(0, 1, 0, inf);
    step.AddKey(1, 5, inf, 0);
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    // NaN must come out as NaN and not be clamped to one of the end keys.
    EXPECT_TRUE(std::isnan(Curve::Linear(0, 0, 1, 1).Evaluate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(CurveTest, AddKeyKeepsTimeOrder) {
    Curve c;
    // Returns the index at which the key landed, so a time between two existing keys gets the slot
    // in between and later keys move up.
    EXPECT_EQ(c.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(c.AddKey(3.0f, 30.0f), 1);
    EXPECT_EQ(c.AddKey(2.0f, 20.0f), 1);
    EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(c.AddKey(2.0f, 99.0f), -1);  // one key per time
    ASSERT_EQ(c.keys.size(), 4u);
    for (size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(c.keys[i].time, static_cast<float>(i));
    // The rejected key must not have altered the value already stored at that time.
    EXPECT_EQ(c.keys[2].value, 20.0f);
    EXPECT_EQ(c.FirstTime(), 0.0f);
    EXPECT_EQ(c.LastTime(), 3.0f);
    // Takes an index, not a time; here index 3 happens to hold the key at time 3.
    c.RemoveKey(3);
    EXPECT_EQ(c.LastTime(), 2.0f);

    // Keys passed to the constructor in any order must be sorted, or the lookup between neighbours
    // would pick wrong pairs.
    Curve unsorted({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
    EXPECT_EQ(unsorted.keys[0].time, 0.0f);
    EXPECT_EQ(unsorted.Evaluate(1.0f), 10.0f);
}

TEST(PathTest, StraightLineIsUniform) {
    Path even({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_NEAR(even.Length(), 3.0f, 1e-4f);
    struct Case { float fraction; Vector3 pos; };
    const Case cases[] = {{0, {0, 0, 0}}, {0.5f, {1.5f, 0, 0}}, {1, {3, 0, 0}}, {0.1f, {0.3f, 0, 0}},
                          {-2, {0, 0, 0}}, {7, {3, 0, 0}}};  // open paths clamp
    for (const Case& c : cases) {
        ExpectNear(even.PositionAt(c.fraction), c.pos);
        ExpectNear(even.TangentAt(c.fraction), {1, 0, 0});
    }
    // Uneven spacing: the arc-length table still gives uniform speed.
    Path uneven({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(uneven.Length(), 10.0f, 1e-3f);
    // Half the fraction means half the distance, x = 5. Counting by control points would give the
    // middle point, x = 1.
    EXPECT_NEAR(uneven.PositionAt(0.5f).x, 5.0f, 0.05f);
    EXPECT_NEAR(uneven.PositionAt(0.05f).x, 0.5f, 0.05f);
}

TEST(PathTest, PassesThroughControlPoints) {
    Path p({{0, 0, 0}, {2, 1, 0}, {3, 0, 4}, {-1, 2, 6}});
    ExpectNear(p.PositionAt(0), p.points.front());
    ExpectNear(p.PositionAt(1), p.points.back());
    for (const Vector3& cp : p.points) {
        float best = 1e9f;
        // The fraction at which an inner point is reached is not known beforehand, so the path is
        // sampled densely. The chords add up to about 11.4, which puts samples roughly 0.006
        // apart, well inside the 0.02 allowed.
        for (int i = 0; i <= 2000; ++i) best = std::fmin(best, Vector3::Distance(p.PositionAt(i / 2000.0f), cp));
        EXPECT_LT(best, 0.02f) << cp;
    }
    // The tangent follows the finite difference of positions.
    for (float f : {0.1f, 0.37f, 0.8f}) {
        // Normalizing removes the step size, leaving just the direction to compare. The fractions
        // keep clear of both ends, where clamping would shorten one side.
        Vector3 diff = (p.PositionAt(f + 1e-3f) - p.PositionAt(f - 1e-3f)).Normalized();
        ExpectNear(p.TangentAt(f), diff, 2e-2f);
        EXPECT_NEAR(p.TangentAt(f).Magnitude(), 1.0f, 1e-5f);
    }
}

TEST(PathTest, ClosedPathWraps) {
    Path loop({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, true);
    // The four straight sides add up to 4, and a curve through the same corners bulges outwards,
    // so it has to be somewhat longer.
    EXPECT_GT(loop.Length(), 4.0f);
    EXPECT_LT(loop.Length(), 5.0f);
    // By symmetry each corner sits a quarter of the way round.
    ExpectNear(loop.PositionAt(0.0f), {0, 0, 0}, 1e-3f);
    ExpectNear(loop.PositionAt(0.25f), {1, 0, 0}, 1e-3f);
    ExpectNear(loop.PositionAt(0.5f), {1, 0, 1}, 1e-3f);
    ExpectNear(loop.PositionAt(1.0f), {0, 0, 0}, 1e-3f);
    // Fractions outside 0 to 1 go round again: 1.3 is the same place as 0.3, and -0.2 the same as
    // 0.8.
    ExpectNear(loop.PositionAt(1.3f), loop.PositionAt(0.3f), 1e-3f);
    ExpectNear(loop.PositionAt(-0.2f), loop.PositionAt(0.8f), 1e-3f);
    ExpectNear(loop.TangentAt(-0.2f), loop.TangentAt(0.8f), 1e-3f);
    // At the first corner the loop runs from the last point towards the second.
    ExpectNear(loop.TangentAt(0.0f), Vector3(1, 0, -1).Normalized(), 1e-3f);
}

TEST(PathTest, TableFollowsEditsAndDegenerateInput) {
    Path p({{0, 0, 0}, {1, 0, 0}});
    EXPECT_NEAR(p.Length(), 1.0f, 1e-4f);
    p.points.push_back({1, 0, 2});
    // The straight segments add up to 1 + 2 = 3; the wide tolerance leaves room for the curve
    // rounding the corner.
    EXPECT_NEAR(p.Length(), 3.0f, 0.2f);
    // An edit in place leaves the point count unchanged, so a check of the count alone would keep
    // the old length.
    p.points[2] = {5, 0, 0};
    EXPECT_NEAR(p.Length(), 5.0f, 1e-3f);
    // Closing adds the way back from x = 5 to the start, bringing the total to about twice the
    // open length.
    p.closed = true;
    EXPECT_GT(p.Length(), 9.0f);

    Path empty;
    EXPECT_EQ(empty.Length(), 0.0f);
    EXPECT_EQ(empty.PositionAt(0.5f), Vector3::Zero());
    // With no direction to report, the tangent is the zero vector and not a unit vector, so
    // callers cannot count on length 1 here.
    EXPECT_EQ(empty.TangentAt(0.5f), Vector3::Zero());
    Path single({{1, 2, 3}});
    EXPECT_EQ(single.Length(), 0.0f);
    EXPECT_EQ(single.PositionAt(0.7f), Vector3(1, 2, 3));
    EXPECT_EQ(single.TangentAt(0.7f), Vector3::Zero());
    // Coinciding points give a total length of 0, so dividing by it would produce NaN; the finite
    // checks guard against that.
    Path same({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    EXPECT_EQ(same.Length(), 0.0f);
    EXPECT_TRUE(same.PositionAt(0.5f).IsFinite());
    EXPECT_EQ(same.PositionAt(0.5f), Vector3(1, 1, 1));
    EXPECT_TRUE(same.TangentAt(0.5f).IsFinite());
}

}  // namespace
