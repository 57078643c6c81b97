/*
 * Evaluates and edits a curve whose keys are expected in time order. Evaluate and AddKey both use
 * binary search, so keys written directly out of order must go through SortKeys first. The factory
 * functions build keys with suitable tangents and pass them to the sorting constructor.
 */
#include "engine/math/Curve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // NaN would fail both end tests below and leave the search without a valid segment.
    if (std::isnan(t)) return t;
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;

    // Finds the first key later than t. The end tests ensure that this key and the one before it
    // exist.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& k1 = *it;
    const Key& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (!(dt > 0.0f)) return k1.value;
    // An infinite tangent marks a stepped segment.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights: at s = 0 just h00 is 1, at s = 1 just h01. Tangents are slopes per unit of
    // time, so they are multiplied by dt to suit s.
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int Curve::AddKey(float time, float value, float inTangent, float outTangent) {
    return AddKey(Key{time, value, inTangent, outTangent});
}

int Curve::AddKey(const Key& key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Key& k, float v) { return k.time < v; });
    if (it != keys.end() && it->time == key.time) return -1;
    auto index = it - keys.begin();
    keys.insert(it, key);
    return static_cast<int>(index);
}

void Curve::RemoveKey(int index) {
    if (index >= 0 && index < Length()) keys.erase(keys.begin() + index);
}

void Curve::SortKeys() {
    // Stable, so keys sharing a time keep their given order.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return Constant(v1);
    // From (0, 0) to (2, 10) the slope is 5; using it on both inner tangents makes the cubic a
    // straight line.
    float slope = (v1 - v0) / (t1 - t0);
    return Curve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

Curve Curve::Constant(float value) { return Curve({{0.0f, value, 0.0f, 0.0f}}); }

Curve Curve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return Constant(value);
    return Curve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return Constant(v1);
    return Curve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

}  // namespace Engine
