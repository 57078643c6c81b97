/*
 * Keeps answers in a pending list and releases them in batches, either when a frame ends or when
 * one is completed by hand. Both paths take the items out of the list first and then pass them to
 * Fire, which runs their state changes and sends the tasks to the dispatcher or to a new thread.
 * Threads started this way stay in a list until they are joined. The pending list has no lock, so
 * scheduling, completing and frame calls belong on the game thread.
 */
#include "sdk/Scheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Sdk {

Scheduler::Scheduler(Engine::Runtime& runtime, SdkLog& log) : runtime(runtime), log(log) {}

Scheduler::~Scheduler() { Shutdown(); }

// Returns the id for Complete or Cancel. Ids start at 1, so 0 means the scheduler was shut down
// and the answer dropped.
uint64_t Scheduler::Schedule(std::string name, Timing timing, Delivery delivery, Task task, AtFire atFire) {
    if (shutDown) return 0;
    Item item;
    item.id = nextId++;
    item.name = std::move(name);
    item.timing = timing;
    item.delivery = delivery;
    item.task = std::move(task);
    item.atFire = std::move(atFire);
    // At least one frame is needed: a delay of 0 frames acts like 1 and goes at the next frame
    // end.
    item.framesLeft = timing.kind == Timing::Kind::Frames ? std::max(timing.frames, 1) : 1;
    item.callTime = runtime.clock().realtimeSinceStartup();
    pending.push_back(std::move(item));
    return pending.back().id;
}

bool Scheduler::Complete(uint64_t id) {
    auto it = std::find_if(pending.begin(), pending.end(), [&](const Item& i) { return i.id == id; });
    if (it == pending.end() || it->timing.kind == Timing::Kind::Never) return false;
    // The item leaves the list before it fires, so its atFire may schedule or cancel without
    // disturbing this code.
    std::vector<Item> batch;
    batch.push_back(std::move(*it));
    pending.erase(it);
    Fire(std::move(batch));
    return true;
}

bool Scheduler::CompleteFirst(const std::string& name) {
    // New items go to the back, so the first match is the oldest; those timed never are passed
    // over.
    for (const Item& item : pending)
        if (item.name == name && item.timing.kind != Timing::Kind::Never) return Complete(item.id);
    return false;
}

// An unknown id is ignored, and an answer already let go can't be recalled.
void Scheduler::Cancel(uint64_t id) {
    std::erase_if(pending, [&](const Item& i) { return i.id == id; });
}

size_t Scheduler::Pending(const std::string& name) const {
    if (name.empty()) return pending.size();
    return static_cast<size_t>(
        std::count_if(pending.begin(), pending.end(), [&](const Item& i) { return i.name == name; }));
}

// Counts frames down as it checks, so call it just once per item at each frame end. With 3 frames
// the count goes 2, 1, 0 and the third call is due.
bool Scheduler::Due(Item& item) const {
    switch (item.timing.kind) {
        case Timing::Kind::AtOnce: return true;
        case Timing::Kind::Frames: return --item.framesLeft <= 0;
        case Timing::Kind::RealSeconds:
            // The small tolerance keeps rounding from costing a frame: 0.1 + 0.2 comes out
            // slightly above 0.3.
            return runtime.clock().realtimeSinceStartup() + 1e-9 >= item.callTime + item.timing.seconds;
        case Timing::Kind::Manual:
        case Timing::Kind::Never: return false;
    }
    return false;
}

void Scheduler::BeginFrame() {
    if (autoJoin) JoinWorkers();
}

// Collects everything due before firing, so an answer scheduled by an atFire waits for a later
// frame end.
void Scheduler::EndFrame() {
    std::vector<Item> batch;
    for (auto it = pending.begin(); it != pending.end();) {
        if (Due(*it)) {
            batch.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    if (!batch.empty()) Fire(std::move(batch));
}

void Scheduler::Fire(std::vector<Item> batch) {
    Stamp stamp = log.Now();
    // Every atFire of the batch runs before any task is handed over, so tasks find the changed
    // state.
    for (Item& item : batch)
        if (item.atFire) item.atFire();
    std::vector<Task> onWorker;
    for (Item& item : batch) {
        if (!item.task) continue;
        if (item.delivery == Delivery::GameThread) {
            runtime.dispatch().Enqueue([task = std::move(item.task), stamp] { task(stamp); });
        } else {
            onWorker.push_back(std::move(item.task));
        }
    }
    if (onWorker.empty()) return;
    // One thread per batch keeps the answers of one frame in their order.
    workers.emplace_back([tasks = std::move(onWorker), stamp] {
        for (const Task& task : tasks) {
            // An exception leaving a thread would end the process, so it is logged and the next
            // task still runs.
            try {
                task(stamp);
            } catch (const std::exception& e) {
                Engine::Log::Exception(std::string("Exception in an SDK answer: ") + e.what());
            } catch (...) {
                Engine::Log::Exception("Unknown exception in an SDK answer");
            }
        }
    });
    workerIds.push_back(workers.back().get_id());
}

void Scheduler::JoinWorkers() {
    // Destroying a thread that is still joinable ends the process, so join before clearing.
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
    workers.clear();
}

// May run more than once: a second call finds both lists empty.
void Scheduler::Shutdown() {
    shutDown = true;
    pending.clear();
    JoinWorkers();
}

}  // namespace Sdk
