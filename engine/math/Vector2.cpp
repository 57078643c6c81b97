/*
 * Holds the longer Vector2 operations: angles, stepping towards a target, spring-like smoothing
 * and printing. The steppers keep no state of their own; SmoothDamp's velocity lives with the
 * caller, who passes it back each frame.
 */
#include "engine/math/Vector2.h"

#include <ostream>

namespace Engine {

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    // Double keeps |a|^2 |b|^2 from overflowing for long vectors.
    double ax = from.x, ay = from.y, bx = to.x, by = to.y;
    double denom = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
    if (denom < 1e-15) return 0.0f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    double d = Mathf::Clamp((ax * bx + ay * by) / denom, -1.0, 1.0);
    return static_cast<float>(std::acos(d) * (180.0 / 3.14159265358979323846));
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    return Angle(from, to) * Mathf::Sign(Cross(from, to));
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float sqr = d.SqrMagnitude();
    // The sign is tested first because squaring hides it: a delta of -5 must move away, not snap
    // to a target 3 units off.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d * (maxDistanceDelta / std::sqrt(sqr));
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) cheaply: x = 1 gives 1 / 2.715 = 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limiting the gap being closed is what enforces maxSpeed.
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector2 clampedTarget = current - change;
    Vector2 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector2 output = clampedTarget + (change + temp) * decay;
    // A positive dot product means the step went past the target, so stop there.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = Zero();
    }
    return output;
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << '(' << v.x << ", " << v.y << ')';
}

}  // namespace Engine
