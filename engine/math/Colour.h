/*
 * Holds a colour as four plain floats and gives it vector-like arithmetic, blending and conversion
 * to bytes, hex text and Vector4. The arithmetic does not clamp, so channels may leave [0, 1]
 * between steps and are brought back into range when ToHex writes them. The compound operators and
 * Lerp are built on the plain operators and LerpUnclamped, so a change there carries over to them.
 */
#pragma once
// Linear RGBA colour with float channels, parsed from and written as "#RRGGBB[AA]".

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace Engine {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Colour() = default;
    constexpr Colour(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Colour White() { return {1, 1, 1, 1}; }
    static constexpr Colour Black() { return {0, 0, 0, 1}; }
    static constexpr Colour Clear() { return {0, 0, 0, 0}; }
    static constexpr Colour Red() { return {1, 0, 0, 1}; }
    static constexpr Colour Green() { return {0, 1, 0, 1}; }
    static constexpr Colour Blue() { return {0, 0, 1, 1}; }
    static constexpr Colour Yellow() { return {1, 1, 0, 1}; }
    static constexpr Colour Cyan() { return {0, 1, 1, 1}; }
    static constexpr Colour Magenta() { return {1, 0, 1, 1}; }
    static constexpr Colour Grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    // No range check: an index other than 0, 1 or 2 reaches alpha.
    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    // Channel-wise, alpha included.
    constexpr Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Colour operator-(const Colour& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Colour operator*(const Colour& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too, so halving an opaque colour also makes its alpha 0.5; use WithAlpha
    // afterwards to keep it opaque.
    constexpr Colour operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Colour operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    Colour& operator+=(const Colour& o) { return *this = *this + o; }
    Colour& operator*=(const Colour& o) { return *this = *this * o; }
    Colour& operator*=(float s) { return *this = *this * s; }
    // Approximate, like the vectors.
    bool operator==(const Colour& o) const;
    // Built on the tolerant ==, so tiny differences do not count as a change.
    bool operator!=(const Colour& o) const { return !(*this == o); }

    // Explicit, so a colour never turns into a Vector4 unnoticed; r, g, b, a map to x, y, z, w in
    // both directions.
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }
    static constexpr Colour FromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

    // "#RRGGBB" (alpha 1) or "#RRGGBBAA", case-insensitive; anything else gives nullopt.
    static std::optional<Colour> FromHex(std::string_view text);
    // "#RRGGBB", or "#RRGGBBAA" with includeAlpha; channels clamped to [0, 1], upper case.
    std::string ToHex(bool includeAlpha = false) const;
    static Colour FromBytes(int r, int g, int b, int a = 255) {
        // Bytes are not clamped: 255 gives 1 and 510 would give 2.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    static Colour Lerp(const Colour& a, const Colour& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Colour LerpUnclamped(const Colour& a, const Colour& b, float t) {
        // A t outside [0, 1] extrapolates: from 0.2 to 0.6, t = 2 gives 1.0.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    Colour WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // The weights sum to 1, so white stays 1; alpha plays no part.
    float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

constexpr Colour operator*(float s, const Colour& c) { return c * s; }
std::ostream& operator<<(std::ostream& os, const Colour& c);

}  // namespace Engine
