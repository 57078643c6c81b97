#pragma once
// The runtime's seedable random source.
#include <cstdint>
#include <random>
#include <vector>

namespace Engine {

class Random {
public:
    explicit Random(uint32_t seed = 12345) : engine(seed) {}
    void Seed(uint32_t seed) { engine.seed(seed); }
    // [a, b] for floats.
    float Range(float a, float b);
    // [min, maxExclusive); max <= min gives min.
    int Range(int min, int maxExclusive);
    float Value();  // [0, 1]
    template <typename T>
    const T& Choice(const std::vector<T>& items) {
        return items[static_cast<size_t>(Range(0, static_cast<int>(items.size())))];
    }

    // Static view over the current runtime's source.
    static float SRange(float a, float b);
    static int SRange(int min, int maxExclusive);
    static float SValue();

private:
    std::mt19937 engine;
};

}  // namespace Engine
