/*
 * Collects reset callbacks in one process-wide list under a mutex and runs them in the order they
 * were added; ResetAll leaves the list as it was, so a later call runs them again.
 */
#include "engine/core/StaticsRegistry.h"

#include <mutex>

namespace Engine {
namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool StaticsRegistry::Register(std::function<void()> reset) {
    std::lock_guard lock(Mutex());
    Resets().push_back(std::move(reset));
    return true;
}

void StaticsRegistry::ResetAll() {
    // Run from a copy with the lock released, so a callback may itself call Register without
    // deadlocking.
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard lock(Mutex());
        copy = Resets();
    }
    for (auto& reset : copy) reset();
}

}  // namespace Engine
