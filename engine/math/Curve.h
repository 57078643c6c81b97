#pragma once
// Animation curve: sorted keys joined by cubic Hermite segments, held flat outside the keys.

#include <utility>
#include <vector>

namespace Engine {

class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;   // slope arriving at the key
        float outTangent = 0;  // slope leaving the key
    };

    // Kept sorted by time; callers that write it directly should keep that order (or call SortKeys).
    std::vector<Key> keys;

    Curve() = default;
    explicit Curve(std::vector<Key> k) : keys(std::move(k)) { SortKeys(); }

    // No keys gives 0, one key its value; before the first and after the last key the end values hold.
    float Evaluate(float t) const;
    // Inserts in time order and returns the index; -1 when a key already sits at that time.
    int AddKey(float time, float value, float inTangent = 0, float outTangent = 0);
    int AddKey(const Key& key);
    void RemoveKey(int index);
    void SortKeys();
    int Length() const { return static_cast<int>(keys.size()); }
    // 0 when there are no keys.
    float FirstTime() const { return keys.empty() ? 0.0f : keys.front().time; }
    float LastTime() const { return keys.empty() ? 0.0f : keys.back().time; }

    // Straight line between two keys (a constant when the times coincide).
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float value);
    static Curve Constant(float t0, float t1, float value);
    // Flat tangents at both ends.
    static Curve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace Engine
