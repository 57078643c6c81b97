/*
 * Defines a plain value type whose short operations are inline, with the longer ones declared here
 * and defined elsewhere. Methods named after an action on the object, such as Normalize and Set,
 * change it in place, while the static functions return new values. Tolerances differ by purpose:
 * equality, normalising and projection each use their own cut-off. The clamped Lerp forwards to
 * its unclamped form.
 */
#pragma once
// Two-component float vector for screen, UI and planar maths.

#include <cmath>
#include <iosfwd>

#include "engine/math/Mathf.h"

namespace Engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Left() { return {-1, 0}; }
    static constexpr Vector2 Right() { return {1, 0}; }
    static constexpr Vector2 PositiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector2 NegativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

    // There is no range check: any index other than 0 refers to y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    // Component-wise, as a convenience for scales.
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    // A zero component in the divisor follows float rules and gives infinity or NaN.
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(const Vector2& o) { x *= o.x; y *= o.y; return *this; }
    Vector2& operator/=(const Vector2& o) { x /= o.x; y /= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    // Approximate: |a - b|^2 < 1e-10.
    bool operator==(const Vector2& o) const {
        float dx = x - o.x, dy = y - o.y;
        // Points closer than 1e-5 count as equal, so equality isn't transitive and doesn't suit
        // hashing. Infinity minus infinity is NaN, so PositiveInfinity() doesn't equal itself.
        return dx * dx + dy * dy < 1e-10f;
    }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    // Avoids the square root, which suits comparing distances. Components beyond about 1.8e19
    // overflow to infinity when squared.
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Zero when the magnitude is at most 1e-5.
    Vector2 Normalized() const {
        float m = Magnitude();
        // The cut-off prevents division by zero, so callers must expect a zero vector as well as a
        // unit one.
        return m > 1e-5f ? *this / m : Zero();
    }
    void Normalize() { *this = Normalized(); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
    void Set(float x_, float y_) { x = x_; y = y_; }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    // z of the 3D cross product.
    static float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
    static float SqrDistance(const Vector2& a, const Vector2& b) { return (a - b).SqrMagnitude(); }
    // Degrees in [0, 180].
    static float Angle(const Vector2& from, const Vector2& to);
    // Degrees in [-180, 180]; positive is counter-clockwise.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 Reflect(const Vector2& dir, const Vector2& normal) {
        // normal must have unit length, as nothing here divides by it. For dir (1, -1) and normal
        // (0, 1) the dot product is -1, giving (1, 1).
        return dir - normal * (2.0f * Dot(normal, dir));
    }
    static Vector2 Project(const Vector2& v, const Vector2& onNormal) {
        float sqr = Dot(onNormal, onNormal);
        // Dividing by the squared length lets onNormal have any length: (3, 4) onto (2, 0) gives 6
        // / 4 = 1.5, hence (3, 0).
        return sqr < 1e-15f ? Zero() : onNormal * (Dot(v, onNormal) / sqr);
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A t outside 0..1 extrapolates along the line: t = 1.5 lands half the distance beyond b.
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        float sqr = v.SqrMagnitude();
        // Comparing squares saves a root for vectors already short enough, and means maxLength
        // should not be negative. (3, 4) limited to 2.5 is scaled by 0.5 to (1.5, 2). A zero
        // vector never gets here, so sqrt(sqr) isn't zero.
        if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
        return v;
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // fmin and fmax return the other operand when one is NaN, so a NaN component is dropped rather
    // than passed on.
    static Vector2 Min(const Vector2& a, const Vector2& b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
    static Vector2 Max(const Vector2& a, const Vector2& b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
    // currentVelocity is both input and output: keep one per smoothed value and pass it unchanged
    // between calls.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

// Lets the scalar stand on the left, which a member operator can't do.
constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace Engine
