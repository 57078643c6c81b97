/*
 * Holds the longer Vector3 operations: angles, projections, movement, turning and smoothing.
 * SlerpUnclamped and RotateTowards treat direction and length separately, turning unit vectors
 * with RotateUnitTowards and then scaling the result. When either vector is too short to have a
 * direction, they fall back to straight-line movement. SmoothDamp relies on the caller to carry
 * the velocity between calls.
 */
#include "engine/math/Vector3.h"

#include <ostream>

namespace Engine {

namespace {
// Some unit vector perpendicular to unit vector n.
Vector3 AnyPerpendicular(const Vector3& n) {
    Vector3 p = Vector3::Cross(n, Vector3::Right());
    // n lies along the right axis, so the first cross product vanished; up can't be parallel to it
    // as well.
    if (p.SqrMagnitude() < 1e-12f) p = Vector3::Cross(n, Vector3::Up());
    return p.Normalized();
}

// Rotates unit vector a towards unit vector b by `angle` radians in their common plane.
Vector3 RotateUnitTowards(const Vector3& a, const Vector3& b, float angle) {
    float d = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    // Removing the part of b along a leaves the direction to turn in, at right angles to a.
    Vector3 perp = b - a * d;
    // Equal or opposite vectors define no plane, so any perpendicular will do.
    if (perp.SqrMagnitude() < 1e-12f) perp = AnyPerpendicular(a);
    else perp = perp.Normalized();
    // Both vectors are unit and perpendicular, so the result is unit too. Turning (1, 0, 0)
    // towards (0, 1, 0) by 30 degrees gives (0.866, 0.5, 0).
    return a * std::cos(angle) + perp * std::sin(angle);
}
}  // namespace

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // Double keeps |a|^2 |b|^2 from overflowing for long vectors.
    double ax = from.x, ay = from.y, az = from.z, bx = to.x, by = to.y, bz = to.z;
    double denom = std::sqrt((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz));
    if (denom < 1e-15) return 0.0f;
    double d = Mathf::Clamp((ax * bx + ay * by + az * bz) / denom, -1.0, 1.0);
    return static_cast<float>(std::acos(d) * (180.0 / 3.14159265358979323846));
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // axis only decides the sign; the angle is measured in the plane of the two vectors, not
    // around axis.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqr = Dot(onNormal, onNormal);
    if (sqr < 1e-15f) return Zero();
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    float sqr = Dot(planeNormal, planeNormal);
    // A zero normal defines no plane, so v is returned whole, whereas Project returns zero.
    if (sqr < 1e-15f) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sqr = d.SqrMagnitude();
    // Returning target itself avoids rounding drift, so repeated steps really arrive.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d * (maxDistanceDelta / std::sqrt(sqr));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float ma = a.Magnitude(), mb = b.Magnitude();
    if (ma <= 1e-5f || mb <= 1e-5f) return LerpUnclamped(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float angle = std::acos(Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f));
    // Length blends linearly apart from the turn: lengths 2 and 4 at t = 0.5 give 3.
    float mag = ma + (mb - ma) * t;
    // The directions are too close to yield a reliable turning plane, so blend them directly.
    if (angle < 1e-6f) return LerpUnclamped(na, nb, t).Normalized() * mag;
    return RotateUnitTowards(na, nb, angle * t) * mag;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float mc = current.Magnitude(), mt = target.Magnitude();
    // Without a direction there is nothing to turn, so only the distance limit applies.
    if (mc <= 1e-5f || mt <= 1e-5f) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 nc = current / mc, nt = target / mt;
    float angle = std::acos(Mathf::Clamp(Dot(nc, nt), -1.0f, 1.0f));
    float mag = Mathf::MoveTowards(mc, mt, maxMagnitudeDelta);
    // A negative delta turns away, but never past the opposite direction.
    float step = Mathf::Clamp(maxRadiansDelta, angle - Mathf::PI, angle);
    // Using nt directly lands exactly on the target direction, without rounding from sine and
    // cosine.
    if (step >= angle) return nt * mag;
    return RotateUnitTowards(nc, nt, step) * mag;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // Also rejects NaN, and leaves currentVelocity untouched so a paused frame doesn't disturb the
    // motion.
    if (!(deltaTime > 0.0f)) return current;
    // The lower limit keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // The spring aims at this nearer point when the gap was limited, so the overshoot test below
    // must use the real target.
    Vector3 clampedTarget = current - change;
    Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Never overshoot the real target.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        // Clearing the velocity keeps the next call from carrying on past the target.
        currentVelocity = Zero();
    }
    return output;
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace Engine
