/*
 * Turns a fraction of a curve's arc length into a position or direction. Length, PositionAt and
 * TangentAt first call EnsureTable, which walks the spline and stores running chord lengths in
 * cache_. ParameterAt then inverts that table into a parameter u, whose whole part picks a segment
 * and whose remainder is the place inside it. Evaluate and Derivative rebuild that segment from
 * four control points on each call, so only lengths are cached.
 */
#include "engine/math/Path.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// With three segments the table holds 3 * 32 + 1 = 97 entries, the extra one being the start at
// length 0.
constexpr int kSamplesPerSegment = 32;

// Exact comparison, so the smallest edit to a point triggers a rebuild. A NaN coordinate never
// equals itself, so it forces one on each call.
bool SamePoints(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
}
}  // namespace

int Path::SegmentCount() const {
    int n = static_cast<int>(points.size());
    if (n < 2) return 0;
    return closed ? n : n - 1;
}

Vector3 Path::ControlPoint(int i) const {
    int n = static_cast<int>(points.size());
    // The second modulo handles negative indices: with n = 4, i = -1 gives -1, then 3, the last
    // point.
    if (closed) return points[((i % n) + n) % n];
    // Open ends mirror their neighbour so the curve leaves each end heading at the next point.
    if (i < 0) return points[0] * 2.0f - points[1];
    // Both end cases read two points, so callers must rule out shorter paths first.
    if (i >= n) return points[n - 1] * 2.0f - points[n - 2];
    return points[i];
}

namespace {
// One segment from p1 to p2 as a cubic Hermite, with centripetal Catmull-Rom tangents:
// knot spacing by the square root of chord length never overshoots or loops on uneven points.
struct Segment {
    Vector3 p1, p2, m1, m2;
};

Segment MakeSegment(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    auto knot = [](const Vector3& a, const Vector3& b) {
        float d = std::sqrt(Vector3::Distance(a, b));
        // The floor keeps coincident points from causing a division by zero in the tangents.
        return d < 1e-4f ? 1e-4f : d;
    };
    float d0 = knot(p0, p1), d1 = knot(p1, p2), d2 = knot(p2, p3);
    // The final * d1 rescales from knot units to the segment's own 0..1 range. With all spacings
    // equal to 1 this reduces to (p2 - p0) / 2.
    Vector3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
    Vector3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
    return {p1, p2, m1, m2};
}
}  // namespace

Vector3 Path::Evaluate(float u) const {
    int segs = SegmentCount();
    // Clamping lets u equal the segment count: with three segments, u = 3 picks segment 2 with s =
    // 1, its end point.
    int seg = Mathf::Clamp(static_cast<int>(std::floor(u)), 0, segs - 1);
    float s = u - static_cast<float>(seg);
    Segment g = MakeSegment(ControlPoint(seg - 1), ControlPoint(seg), ControlPoint(seg + 1), ControlPoint(seg + 2));
    float s2 = s * s, s3 = s2 * s;
    return g.p1 * (2 * s3 - 3 * s2 + 1) + g.m1 * (s3 - 2 * s2 + s) + g.p2 * (-2 * s3 + 3 * s2) + g.m2 * (s3 - s2);
}

Vector3 Path::Derivative(float u) const {
    int segs = SegmentCount();
    int seg = Mathf::Clamp(static_cast<int>(std::floor(u)), 0, segs - 1);
    float s = u - static_cast<float>(seg);
    Segment g = MakeSegment(ControlPoint(seg - 1), ControlPoint(seg), ControlPoint(seg + 1), ControlPoint(seg + 2));
    float s2 = s * s;
    // This is the slope with respect to s, not to distance, so only its direction is meaningful to
    // TangentAt.
    Vector3 deriv = g.p1 * (6 * s2 - 6 * s) + g.m1 * (3 * s2 - 4 * s + 1) + g.p2 * (-6 * s2 + 6 * s) +
                    g.m2 * (3 * s2 - 2 * s);
    // Coincident points can stall the spline; fall back to the chord.
    if (deriv.SqrMagnitude() < 1e-12f) deriv = g.p2 - g.p1;
    return deriv;
}

void Path::EnsureTable() const {
    if (cache_.valid && cache_.closed == closed && SamePoints(cache_.points, points)) return;
    cache_.points = points;
    cache_.closed = closed;
    // Set before the early return so that a path without segments is cached too, with length 0 and
    // an empty table.
    cache_.valid = true;
    cache_.cumulative.clear();
    cache_.length = 0.0f;
    int segs = SegmentCount();
    if (segs == 0) return;
    int samples = segs * kSamplesPerSegment;
    cache_.cumulative.resize(samples + 1);
    cache_.cumulative[0] = 0.0f;
    Vector3 prev = Evaluate(0.0f);
    // Summed in double so that many small steps don't lose precision against a growing total.
    double total = 0.0;
    for (int i = 1; i <= samples; ++i) {
        Vector3 p = Evaluate(static_cast<float>(i) / kSamplesPerSegment);
        total += Vector3::Distance(prev, p);
        cache_.cumulative[i] = static_cast<float>(total);
        prev = p;
    }
    cache_.length = static_cast<float>(total);
}

float Path::ParameterAt(float fraction) const {
    int segs = SegmentCount();
    fraction = closed ? Mathf::Repeat(fraction, 1.0f) : Mathf::Clamp01(fraction);
    // NaN is treated as the start, which keeps it out of the table search.
    if (std::isnan(fraction)) fraction = 0.0f;
    const std::vector<float>& cum = cache_.cumulative;
    // Also covers the empty table, which must not be indexed below.
    if (cache_.length <= 0.0f) return fraction * static_cast<float>(segs);
    float target = fraction * cache_.length;
    int last = static_cast<int>(cum.size()) - 1;
    // Finds the last entry not above the target. If the target is 2.5 and entries 20 and 21 hold
    // 2.4 and 2.6, idx is 20, local is 0.5 and u is 20.5 / 32, about 0.64.
    int idx = static_cast<int>(std::upper_bound(cum.begin(), cum.end(), target) - cum.begin()) - 1;
    // At fraction 1 the search lands on the final entry, so step back to leave a following entry
    // to interpolate towards.
    idx = Mathf::Clamp(idx, 0, last - 1);
    float span = cum[idx + 1] - cum[idx];
    float local = span > 0.0f ? Mathf::Clamp01((target - cum[idx]) / span) : 0.0f;
    return (static_cast<float>(idx) + local) / kSamplesPerSegment;
}

float Path::Length() const {
    EnsureTable();
    return cache_.length;
}

Vector3 Path::PositionAt(float fraction) const {
    if (points.empty()) return Vector3::Zero();
    if (points.size() == 1) return points[0];
    EnsureTable();
    return Evaluate(ParameterAt(fraction));
}

Vector3 Path::TangentAt(float fraction) const {
    if (points.size() < 2) return Vector3::Zero();
    EnsureTable();
    return Derivative(ParameterAt(fraction)).Normalized();
}

}  // namespace Engine
