/*
 * Stateless scalar maths: thin wrappers over the standard library plus interpolation, wrapping and
 * angle helpers. The helpers build on one another: Repeat underlies PingPong and DeltaAngle, and
 * DeltaAngle underlies the angle versions of Lerp and MoveTowards. Trigonometric functions take
 * and return radians, whereas the angle helpers work in degrees. SmoothDamp keeps its state in the
 * caller's velocity variable, which must be passed back in on the next step.
 */
#pragma once
// Scalar helpers used across the engine and game; degrees at the API, NaN passes through clamps.

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive float, as in "strictly greater than zero" checks.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // Comparisons are written so a NaN value falls through unchanged.
    template <class T, class U, class V>
    static constexpr std::common_type_t<T, U, V> Clamp(T value, U min, V max) {
        using R = std::common_type_t<T, U, V>;
        // Converts to the common type before comparing, so an int value with float limits is
        // compared and returned as float.
        R v = static_cast<R>(value);
        if (v < static_cast<R>(min)) return static_cast<R>(min);
        if (v > static_cast<R>(max)) return static_cast<R>(max);
        return v;
    }
    static constexpr float Clamp01(float value) {
        if (value < 0.0f) return 0.0f;
        if (value > 1.0f) return 1.0f;
        return value;
    }

    template <class T, class U>
    static constexpr std::common_type_t<T, U> Min(T a, U b) {
        using R = std::common_type_t<T, U>;
        // A NaN makes the comparison false and returns b, so Min(NaN, 1) is 1 but Min(1, NaN) is
        // NaN. Max behaves the same way.
        return static_cast<R>(a) < static_cast<R>(b) ? static_cast<R>(a) : static_cast<R>(b);
    }
    template <class T, class U, class... Rest>
    static constexpr auto Min(T a, U b, Rest... rest) {
        return Min(Min(a, b), rest...);
    }
    template <class T, class U>
    static constexpr std::common_type_t<T, U> Max(T a, U b) {
        using R = std::common_type_t<T, U>;
        return static_cast<R>(a) > static_cast<R>(b) ? static_cast<R>(a) : static_cast<R>(b);
    }
    template <class T, class U, class... Rest>
    static constexpr auto Max(T a, U b, Rest... rest) {
        return Max(Max(a, b), rest...);
    }

    template <class T>
    static constexpr T Abs(T v) { return v < T(0) ? -v : v; }

    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float v, float p) { return std::pow(v, p); }
    static float Exp(float v) { return std::exp(v); }
    static float Log(float v) { return std::log(v); }
    static float Log(float v, float base) { return std::log(v) / std::log(base); }
    static float Log10(float v) { return std::log10(v); }
    static float Sin(float rad) { return std::sin(rad); }
    static float Cos(float rad) { return std::cos(rad); }
    static float Tan(float rad) { return std::tan(rad); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Atan(float v) { return std::atan(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
    // Truncated remainder (sign follows the dividend).
    static float Fmod(float a, float b) { return std::fmod(a, b); }

    static bool IsNaN(float v) { return std::isnan(v); }
    static bool IsFinite(float v) { return std::isfinite(v); }

    // Sign(0) is +1.
    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    // Round half to even.
    static float Round(float v);
    static int RoundToInt(float v);
    static int FloorToInt(float v);
    static int CeilToInt(float v);

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        // Also works for a falling range: InverseLerp(10, 0, 7.5) is -2.5 / -10 = 0.25.
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        // Returning the target itself avoids stepping past it. A negative maxDelta never passes
        // this test and moves away from the target.
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    // Wraps t into [0, length).
    static float Repeat(float t, float length) {
        // Using floor makes negative input wrap upwards: -30 with length 360 gives -30 + 360 =
        // 330. The clamp below absorbs rounding at the ends, and a zero length gives NaN.
        float r = t - std::floor(t / length) * length;
        return Clamp(r, 0.0f, length);
    }
    static float PingPong(float t, float length) {
        // Folds a cycle of twice the length: for length 3, t = 4 gives 3 - |4 - 3| = 2.
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        // From 350 to 10 the difference -340 wraps to 20. From 10 to 350 it is 340, which becomes
        // -20.
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    static float LerpAngle(float a, float b, float t) {
        // The result is not wrapped: going from 350 to 10 with t = 1 gives 370.
        return a + DeltaAngle(a, b) * Clamp01(t);
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        // Aims at current + delta rather than target, so the step takes the short way round even
        // across 360.
        return MoveTowards(current, current + delta, maxDelta);
    }
    // Relative tolerance of 1e-6, with a tiny absolute floor near zero.
    static bool Approximately(float a, float b) {
        // The comparison is strict, so without the absolute floor two zeros would not count as
        // equal.
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // Computes 3t² - 2t³, which is flat at both ends: 0.25 becomes 0.15625 and 0.5 stays 0.5.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Critically damped spring towards target; dt <= 0 leaves everything unchanged.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

}  // namespace Engine
