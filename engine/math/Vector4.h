/*
 * Does component-wise arithmetic on four floats, with w treated exactly like the other three in
 * sums, lengths and comparisons. Vector2 and Vector3 convert in implicitly and convert out only by
 * a written cast. Equality, Distance and Normalized all rest on SqrMagnitude, while the static
 * helpers take their inputs by const reference and return a new value.
 */
#pragma once
// Four-component float vector: homogeneous points, shader parameters and packed values.

#include <cmath>
#include <iosfwd>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
    // w defaults to 0, and this conversion is implicit, so a homogeneous point that should be
    // moved by a translation needs w = 1 passed explicitly.
    constexpr Vector4(const Vector3& v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Needed beside the Vector3 constructor, because C++ does not chain two user-defined
    // conversions (Vector2 to Vector3 to Vector4) implicitly.
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0), w(0) {}
    // Drops w without dividing by it; a projected point needs its perspective divide done first.
    explicit constexpr operator Vector3() const { return {x, y, z}; }
    explicit constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector4 Zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 One() { return {1, 1, 1, 1}; }

    // Any index other than 0, 1 or 2 reaches w, without a range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    // Approximate: |a - b|^2 < 1e-10.
    bool operator==(const Vector4& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector4& o) const { return !(*this == o); }

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Zero when the magnitude is at most 1e-5.
    Vector4 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Zero();
    }
    void Normalize() { *this = Normalized(); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    void Set(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }

    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).Magnitude(); }
    static Vector4 Project(const Vector4& v, const Vector4& onNormal) {
        float sqr = Dot(onNormal, onNormal);
        // Dividing by the squared length means onNormal need not be a unit vector; a near-zero one
        // gives zero instead of a division by zero. For v (3, 4, 0, 0) on (2, 0, 0, 0) the factor
        // is 6 / 4 = 1.5, giving (3, 0, 0, 0).
        return sqr < 1e-15f ? Zero() : onNormal * (Dot(v, onNormal) / sqr);
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        Vector4 d = target - current;
        float sqr = d.SqrMagnitude();
        // The zero test keeps the division below from dividing by zero. The sign test is needed
        // because squaring hides the sign: a step of -10 at distance 5 would otherwise pass as 25
        // <= 100 and jump to the target.
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
        // A negative step moves away from the target. From zero towards (3, 4, 0, 0) with a step
        // of 2, the factor is 2 / 5 and the result is (1.2, 1.6, 0, 0).
        return current + d * (maxDistanceDelta / std::sqrt(sqr));
    }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 ClampMagnitude(const Vector4& v, float maxLength) {
        float sqr = v.SqrMagnitude();
        if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
        return v;
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static Vector4 Min(const Vector4& a, const Vector4& b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z), std::fmin(a.w, b.w)};
    }
    static Vector4 Max(const Vector4& a, const Vector4& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z), std::fmax(a.w, b.w)};
    }
};

constexpr Vector4 operator*(float s, const Vector4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
std::ostream& operator<<(std::ostream& os, const Vector4& v);

}  // namespace Engine
