#pragma once
// Holds a stand-in's answers until they are due, then hands them over on a worker thread or at the next drain.
//
// Answers are let go at the end of a frame: at once = at the end of the first frame that ends after the call,
// after N frames = at the end of the N-th such frame, after T seconds = at the end of the first such frame by
// which T real seconds have passed. A worker thread started then is joined at the start of the next frame
// (unless `autoJoin` is off), so what it dispatches runs at that frame's drain; a game-thread answer is queued
// for the same drain. Answers completed by hand start at once. Everything here but the tasks runs on the
// game thread.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/SdkLog.h"
#include "sdk/Timing.h"

namespace Engine {
class Runtime;
}

namespace Sdk {

class Scheduler {
public:
    // Runs on the delivering thread with the stamp of the frame that let it go.
    using Task = std::function<void(const Stamp&)>;
    // Runs on the game thread when the answer is let go, before the task (state the answer changes).
    using AtFire = std::function<void()>;

    Scheduler(Engine::Runtime& runtime, SdkLog& log);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    uint64_t Schedule(std::string name, Timing timing, Delivery delivery, Task task, AtFire atFire = {});
    // Lets a pending answer go now (whatever its timing, except never); false when there is none.
    bool Complete(uint64_t id);
    // The oldest pending answer of that name.
    bool CompleteFirst(const std::string& name);
    // Forgets a pending answer.
    void Cancel(uint64_t id);
    size_t Pending(const std::string& name = {}) const;

    void BeginFrame();
    void EndFrame();
    // Waits for every worker thread started so far.
    void JoinWorkers();
    // Drops what is pending and joins the workers; later schedules are dropped.
    void Shutdown();

    // Join the previous frame's workers at the start of each frame (deterministic delivery).
    bool autoJoin = true;
    // Threads that delivered answers, in start order.
    const std::vector<std::thread::id>& WorkerThreadIds() const { return workerIds; }

private:
    struct Item {
        uint64_t id = 0;
        std::string name;
        Timing timing;
        Delivery delivery = Delivery::Worker;
        Task task;
        AtFire atFire;
        int framesLeft = 1;
        double callTime = 0;
    };
    bool Due(Item& item) const;
    void Fire(std::vector<Item> batch);

    Engine::Runtime& runtime;
    SdkLog& log;
    std::vector<Item> pending;
    std::vector<std::thread> workers;
    std::vector<std::thread::id> workerIds;
    uint64_t nextId = 1;
    bool shutDown = false;
};

}  // namespace Sdk
