/*
 * Does component-wise arithmetic on three floats as small inline value operations. The binary
 * operators return new values, while the compound forms and the member Normalize change the object
 * in place. The length helpers build on one another: Distance calls Magnitude, which calls
 * SqrMagnitude, so a change there also reaches Normalized and ClampMagnitude. Equality tests a
 * squared difference and normalizing tests a length, so their thresholds are not interchangeable.
 */
#pragma once
// Three-component float vector: positions, directions and Euler angles (left-handed, y up, z forward).

#include <cmath>
#include <iosfwd>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace Engine {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed where a Vector3 is expected and lands on the z = 0
    // plane; the way back needs a written cast.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0) {}
    // Drops z; explicit so mixed 2D/3D arithmetic never guesses.
    explicit constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 PositiveInfinity() { return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector3 NegativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    // There is no range check: any index other than 0 or 1, negative ones included, reaches z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    // Approximate: |a - b|^2 < 1e-10.
    bool operator==(const Vector3& o) const {
        // The tolerance is absolute, a distance of 1e-5 whatever the size of the vectors, and
        // equality is not transitive. With x at 0, 0.000008 and 0.000016, each neighbouring pair
        // matches but the outer two do not.
        float dx = x - o.x, dy = y - o.y, dz = z - o.z;
        return dx * dx + dy * dy + dz * dz < 1e-10f;
    }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    // Skips the square root, so compare it with a squared limit, as ClampMagnitude does.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Zero when the magnitude is at most 1e-5.
    Vector3 Normalized() const {
        float m = Magnitude();
        // A NaN length fails this comparison too, so such a vector normalizes to zero instead of
        // passing NaN on.
        return m > 1e-5f ? *this / m : Zero();
    }
    void Normalize() { *this = Normalized(); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Right × Up = Forward.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        // Swapping a and b negates the result, and parallel inputs give zero.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static float SqrDistance(const Vector3& a, const Vector3& b) { return (a - b).SqrMagnitude(); }
    static Vector3 Normalize(const Vector3& v) { return v.Normalized(); }
    // Degrees in [0, 180]; 0 when either vector is (near) zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle signed by which side of `axis` the turn from `from` to `to` lies on; sign(0) = +1.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // v itself when the plane normal is (near) zero.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 Reflect(const Vector3& dir, const Vector3& normal) {
        // The normal must have unit length, since its length is not divided out. For dir (1, -1,
        // 0) and normal (0, 1, 0) the dot product is -1, so twice the normal is added and the
        // result is (1, 1, 0).
        return dir - normal * (2.0f * Dot(normal, dir));
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        // A t outside 0 to 1 extrapolates: from 2 to 6 with t = 1.5 gives 8.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Direction rotates by angle, magnitude interpolates linearly.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Turns the direction by at most maxRadiansDelta and moves the length by at most maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        float sqr = v.SqrMagnitude();
        // The root is taken only when the vector is too long, so a zero vector never reaches the
        // division. For (3, 4, 0) and a limit of 2, 25 > 4 and the factor is 2 / 5, giving (1.2,
        // 1.6, 0).
        if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
        return v;
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        // std::fmin returns the other operand when one is NaN, so a NaN component loses to a
        // number; Max behaves alike.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace Engine
