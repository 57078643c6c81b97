/*
 * Implements rounding to int and a damped approach to a target. The int versions round as floats
 * first and then saturate.
 */
#include "engine/math/Mathf.h"

#include <climits>

namespace Engine {

namespace {
// Float to int without undefined behaviour: NaN gives 0, out-of-range saturates.
int SaturateToInt(float v) {
    if (std::isnan(v)) return 0;
    // 2^31 is exact as a float while INT_MAX is not, so the limit is tested with >=.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace

float Mathf::Round(float v) {
    float r = std::round(v);
    // Exact halves go to the even neighbour: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 *
    // round(1.75) = 4.
    if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v * 0.5f);
    return r;
}

int Mathf::RoundToInt(float v) { return SaturateToInt(Round(v)); }
int Mathf::FloorToInt(float v) { return SaturateToInt(std::floor(v)); }
int Mathf::CeilToInt(float v) { return SaturateToInt(std::ceil(v)); }

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of exp(-x).
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // Moves the working target to match the clamped distance, which is how maxSpeed limits the
    // step.
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

}  // namespace Engine
