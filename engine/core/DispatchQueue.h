#pragma once
// Lock-guarded queue of actions from any thread, drained once per frame on the game thread.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class DispatchQueue {
public:
    DispatchQueue();
    void Enqueue(std::function<void()> action);
    // Runs what was queued before the call, in order; actions queued meanwhile wait for the next drain.
    void Drain();
    size_t Pending() const;
    // Drops what is left and returns how many were dropped.
    size_t DropAll();
    bool IsGameThread() const { return std::this_thread::get_id() == gameThread; }
    void SetGameThread(std::thread::id id) { gameThread = id; }

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::thread::id gameThread;
};

}  // namespace Engine
