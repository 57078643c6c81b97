#pragma once
// Resets of static state (singleton stores, static events and lists), run when a runtime ends.
#include <functional>
#include <vector>

namespace Engine {

class StaticsRegistry {
public:
    // Registers a reset once per call site; keep the returned flag in a static to do it once.
    static bool Register(std::function<void()> reset);
    static void ResetAll();
};

// A static value set back to its default when a runtime ends; Tag tells apart statics of one type.
template <typename T, typename Tag = T>
T& RuntimeStatic() {
    static T value{};
    static const bool registered = StaticsRegistry::Register([] { value = T{}; });
    (void)registered;
    return value;
}

}  // namespace Engine
