/*
 * Draws numbers from the object's own engine, so a seed determines the sequence; the static
 * versions forward to the current runtime's source and advance that shared sequence.
 */
#include "engine/core/Random.h"

#include "engine/core/Runtime.h"

namespace Engine {

float Random::Range(float a, float b) {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    return a + (b - a) * d(engine);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(engine);
}

float Random::Value() { return Range(0.0f, 1.0f); }

float Random::SRange(float a, float b) { return Runtime::Get().random().Range(a, b); }
int Random::SRange(int min, int maxExclusive) { return Runtime::Get().random().Range(min, maxExclusive); }
float Random::SValue() { return Runtime::Get().random().Value(); }

}  // namespace Engine
