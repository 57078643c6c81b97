/*
 * Takes actions from callers on other threads and runs them in batches where Drain is called.
 * Drain swaps the whole queue out under the mutex and calls the actions unlocked, so an action may
 * itself call Enqueue without deadlocking.
 */
#include "engine/core/DispatchQueue.h"

#include "engine/core/Log.h"

namespace Engine {

DispatchQueue::DispatchQueue() : gameThread(std::this_thread::get_id()) {}

void DispatchQueue::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex);
    queue.push_back(std::move(action));
}

void DispatchQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex);
        batch.swap(queue);
    }
    // Each action has its own try block, so one that throws is logged and the rest still run.
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Exception in a dispatched action: ") + e.what());
        } catch (...) {
            Log::Exception("Unknown exception in a dispatched action");
        }
    }
}

size_t DispatchQueue::Pending() const {
    std::lock_guard lock(mutex);
    return queue.size();
}

size_t DispatchQueue::DropAll() {
    std::lock_guard lock(mutex);
    size_t n = queue.size();
    queue.clear();
    return n;
}

}  // namespace Engine
