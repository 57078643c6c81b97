/*
 * Implements the rotation operations that need trigonometry or branching. Most assume unit input,
 * and the builders keep to that by normalising their result or deriving it from a normalised axis.
 * Since q and -q are the same rotation, comparison, Angle and the blends work from the absolute
 * dot product or flip one sign. FromBasis serves LookRotation, and RotateTowards combines Angle
 * with SlerpUnclamped.
 */
#include "engine/math/Quaternion.h"

#include <ostream>

namespace Engine {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Degrees into [0, 360), with 360 and -0 folded to 0 after the float conversion.
float WrapDegrees(double rad) {
    double deg = std::fmod(rad * (180.0 / kPi), 360.0);
    if (deg < 0.0) deg += 360.0;
    float f = static_cast<float>(deg);
    // A tiny negative angle such as -1e-10 becomes a double just below 360, which rounds up to
    // 360.0f.
    if (f >= 360.0f || f == 0.0f) f = 0.0f;
    return f;
}
}  // namespace

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + w t + q × t, with t = 2 (q × v).
    Vector3 q{x, y, z};
    // Needs a unit quaternion to preserve length. For 90 degrees about z and v = (1, 0, 0), t is
    // (0, 1.414, 0), t * w adds (0, 1, 0) and the last cross product adds (-1, 0, 0), giving (0,
    // 1, 0).
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

bool Quaternion::operator==(const Quaternion& o) const {
    double na = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    double nb = std::sqrt(double(o.x) * o.x + double(o.y) * o.y + double(o.z) * o.z + double(o.w) * o.w);
    // Two zero quaternions compare equal, while one containing NaN equals nothing, itself
    // included.
    if (!(na > 0.0) || !(nb > 0.0)) return na == nb;
    double d = (double(x) * o.x + double(y) * o.y + double(z) * o.z + double(w) * o.w) / (na * nb);
    // The dot product is the cosine of half the angle between them, so this accepts rotations up
    // to about 0.16 degrees apart. Such equality isn't transitive.
    return std::fabs(d) > 1.0 - 1e-6;
}

Vector3 Quaternion::EulerAngles() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (!(n > 1e-30)) return Vector3::Zero();
    double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // This is the sine of the x angle for the order that Euler composes, so the two methods must
    // change together. Rounding can push it just past 1, where asin would give NaN.
    double sx = 2.0 * (qw * qx - qy * qz);
    sx = sx > 1.0 ? 1.0 : (sx < -1.0 ? -1.0 : sx);
    double ex, ey, ez;
    // Within about 0.08 degrees of straight up or down, both arguments of each atan2 below
    // approach zero and the angles become noise.
    if (std::fabs(sx) < 1.0 - 1e-6) {
        ex = std::asin(sx);
        ey = std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy));
        ez = std::atan2(2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz));
    } else {
        // Gimbal lock: fold all of the roll into yaw.
        ex = std::copysign(kPi / 2.0, sx);
        ez = 0.0;
        ey = std::atan2(2.0 * (qw * qy - qx * qz), 1.0 - 2.0 * (qy * qy + qz * qz));
    }
    // The x angle comes from asin, so it lies within 90 degrees of zero before wrapping: -30 is
    // returned as 330.
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Rounding may leave w slightly beyond 1, which would make both the square root and acos
    // return NaN.
    double qw = q.w > 1.0f ? 1.0 : (q.w < -1.0f ? -1.0 : double(q.w));
    double s = std::sqrt(1.0 - qw * qw);
    // The sine of the half angle is almost zero, so dividing by it would give a meaningless axis.
    if (s < 1e-6) {
        angleDeg = 0.0f;
        axis = Vector3::Right();
        return;
    }
    // A negative w gives more than a half turn: w = -0.5 yields 240 degrees.
    angleDeg = static_cast<float>(2.0 * std::acos(qw) * (180.0 / kPi));
    axis = Vector3{static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s)};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float mag = std::sqrt(Dot(q, q));
    if (mag < 1e-20f) return Identity();
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    // Dividing by 360 converts to radians and halves in one step. 90 degrees about up gives (0,
    // 0.707, 0, 0.707).
    double half = double(angleDeg) * (kPi / 360.0);
    float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(Dot(a, b));
    // Returning exactly 0 for near-equal rotations is what RotateTowards tests before it divides.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return 2.0f * std::acos(Mathf::Min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Matrix columns are r, u, f; mij is row i, column j.
    float m00 = r.x, m10 = r.y, m20 = r.z;
    float m01 = u.x, m11 = u.y, m21 = u.z;
    float m02 = f.x, m12 = f.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is safely large, where s is four times that
    // component, so the divisions stay well conditioned. Identity has trace 3, s = 4 and w = 1; a
    // half turn about x has trace -1 and takes the second branch with x = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
    float d = Vector3::Dot(a, b);
    // For opposite vectors the cross product and 1 + d both vanish, leaving no axis to normalise.
    if (d < -1.0f + 1e-6f) {
        // Half turn about some axis perpendicular to a.
        Vector3 axis = Vector3::Cross(a, Vector3::Right());
        // a lies along the right axis, so that cross product was zero.
        if (axis.Magnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::Up());
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(a, b);
    // Adding 1 to the cosine gives the half-angle rotation once normalised: for a right angle, (0,
    // 0, 1, 1) becomes (0, 0, 0.707, 0.707).
    return Normalize(Quaternion{c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up.Normalized(), f);
    // up is parallel to forward and can't fix the roll, so take the shortest turn instead.
    if (r.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::Forward(), f);
    r.Normalize();
    // Recomputed from f and r, so up needn't be perpendicular to forward.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = Dot(a, b);
    Quaternion e = b;
    // Negating b keeps its rotation but selects the shorter arc.
    if (d < 0.0f) {
        d = -d;
        e = -b;
    }
    if (d > 0.9995f) {
        // Nearly the same: a normalised lerp is accurate and avoids dividing by sin(~0).
        return Normalize({a.x + (e.x - a.x) * t, a.y + (e.y - a.y) * t, a.z + (e.z - a.z) * t, a.w + (e.w - a.w) * t});
    }
    double theta = std::acos(double(Mathf::Min(d, 1.0f)));
    double s = std::sin(theta);
    // With d = 0.5, theta is 60 degrees, and t = 0.5 gives both weights 0.5 / 0.866 = 0.577.
    float wa = static_cast<float>(std::sin((1.0 - t) * theta) / s);
    float wb = static_cast<float>(std::sin(t * theta) / s);
    return Normalize({a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb, a.w * wa + e.w * wb});
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion e = Dot(a, b) < 0.0f ? -b : b;
    return Normalize({a.x + (e.x - a.x) * t, a.y + (e.y - a.y) * t, a.z + (e.z - a.z) * t, a.w + (e.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // Capped at 1 so it can't overshoot: 90 degrees apart with a delta of 30 gives t = 1/3. A
    // negative delta turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace Engine
