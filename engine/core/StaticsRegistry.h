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

namespace Detail {
// Events and lists are emptied in place: what they held belongs to the runtime that ended.
template <typename T>
void ResetStatic(T& value) {
    if constexpr (requires { value.Clear(); })
        value.Clear();
    else if constexpr (requires { value.clear(); })
        value.clear();
    else
        value = T{};
}
}  // namespace Detail

// A static value (a store, an event, a list) set back to its default when a runtime ends; Tag tells apart
// statics of one type.
template <typename T, typename Tag = T>
T& RuntimeStatic() {
    static T value{};
    static const bool registered = StaticsRegistry::Register([] { Detail::ResetStatic(value); });
    (void)registered;
    return value;
}

// For a static that must stay a class member: set back, when a runtime ends, to the value it holds when this is
// called (from the member's own initialiser file, its initial value).
template <typename T>
bool ResetWhenRuntimeEnds(T& member) {
    return StaticsRegistry::Register([&member, initial = member] { member = initial; });
}

}  // namespace Engine
