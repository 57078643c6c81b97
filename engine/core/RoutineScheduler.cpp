/*
 * Runs coroutines and delayed calls, both kept as shared states in one list. A routine runs until
 * it suspends, leaving a wait in its promise; RunRoutines resumes those whose wait is met, and
 * RunRoutinesFor those waiting for a given point such as the fixed step. The passes walk a
 * snapshot, because the code they call can start or stop routines. Ending one only marks it
 * finished and sets `routinesDirty`; DropFinished later removes it from the list.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

RoutineScheduler::RoutineScheduler(Runtime& owner) : runtime(owner) {}

// The routine runs up to its first wait before this returns, so the handle may already be
// finished. On refusal the result is empty and the parameter's destructor frees the unstarted
// frame.
Coroutine RoutineScheduler::StartRoutine(Component* owner, Routine routine) {
    if (!routine) return {};
    if (owner == nullptr || !owner->IsAlive() || !owner->gameObject()->activeInHierarchy()) {
        std::string name = owner != nullptr && owner->IsAlive() ? owner->GetName() : std::string("?");
        Log::Error("Coroutine couldn't be started because the game object '" + name + "' is inactive!", owner);
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->owner = owner;
    state->ownerLife = owner->Life();
    state->sequence = static_cast<uint64_t>(runtime.NextSequence());
    state->startFrame = runtime.clock().frameCount();
    // Listed before its first run, so that a StopRoutinesOf call made during that run finds it.
    routines.push_back(state);
    ResumeRoutine(state);
    return Coroutine(state);
}

namespace {
// A coroutine frame may be destroyed only while suspended, so a running one is just marked.
// Nulling the handle keeps the state's destructor from destroying it again.
void FinishRoutine(RoutineState& state) {
    state.finished = true;
    if (state.handle && !state.running) {
        state.handle.destroy();
        state.handle = nullptr;
    }
}
}  // namespace

void RoutineScheduler::ResumeRoutine(const std::shared_ptr<RoutineState>& state) {
    if (state->finished || !state->handle || state->running) return;
    // With the owner gone the frame is destroyed without running any more of its body.
    if (!state->ownerLife || !state->ownerLife->alive) {
        FinishRoutine(*state);
        routinesDirty = true;
        return;
    }
    state->running = true;
    // Resuming can nest, as when a routine starts another, so the outer one is remembered and
    // restored.
    RoutineState* outer = runningRoutine;
    runningRoutine = state.get();
    // Must come before the resume, during which the next await writes its new request here.
    state->handle.promise().wait = WaitRequest{};
    state->handle.resume();
    runningRoutine = outer;
    state->running = false;
    auto& promise = state->handle.promise();
    // A stop requested while the routine ran takes effect here, once it has suspended again.
    bool ended = state->handle.done() || state->stopRequested;
    if (promise.error) {
        // The promise stored the exception instead of letting it escape; rethrowing it is the way
        // to reach its message. The failed routine counts as ended, so its waiters still go on.
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::Exception(std::string(e.what()) + " [" + state->owner->TypeName() + " routine on '" + state->owner->GetName() + "']",
                           state->owner);
        } catch (...) {
            Log::Exception("unknown exception in a routine", state->owner);
        }
        ended = true;
    }
    if (!ended) return;
    FinishRoutine(*state);
    routinesDirty = true;
    // Routines waiting on this one go on at once.
    std::vector<std::shared_ptr<RoutineState>> waiters;
    // Waiters are collected first, because resuming one may add to `routines` and invalidate this
    // loop.
    for (auto& r : routines)
        if (!r->finished && r->handle && r->handle.promise().wait.kind == WaitRequest::Kind::Routine &&
            r->handle.promise().wait.other == state)
            waiters.push_back(r);
    for (auto& w : waiters) ResumeRoutine(w);
}

// A routine that is on the call stack, for instance one stopping itself, can't be destroyed yet,
// so it runs on to its next suspension. Routines waiting on one stopped here are not resumed at
// once; the next RunRoutines finds the awaited state finished.
void RoutineScheduler::StopRoutine(const Coroutine& routine) {
    auto& state = routine.State();
    if (!state || state->finished) return;
    if (state->running) {
        state->stopRequested = true;
        return;
    }
    FinishRoutine(*state);
    routinesDirty = true;
}

void RoutineScheduler::StopRoutinesOf(const Component* owner) {
    for (auto& r : routines) {
        // Delayed calls are left alone; CancelInvokes ends those.
        if (r->owner != owner || r->isInvoke || r->finished) continue;
        if (r->running) r->stopRequested = true;
        else FinishRoutine(*r);
        routinesDirty = true;
    }
}

void RoutineScheduler::Invoke(Component* owner, const std::string& name, float seconds, float period, std::function<void()> call) {
    if (owner == nullptr || !owner->IsAlive() || !call) return;
    auto state = std::make_shared<RoutineState>();
    state->isInvoke = true;
    state->invokeName = name;
    state->call = std::move(call);
    state->owner = owner;
    state->ownerLife = owner->Life();
    state->sequence = static_cast<uint64_t>(runtime.NextSequence());
    // A negative delay counts as zero. At scaled time 10 a delay of 2 is due at 12.
    state->dueTime = runtime.clock().frameScaledTime() + std::max(0.0f, seconds);
    state->period = period;
    state->startFrame = runtime.clock().frameCount();
    routines.push_back(std::move(state));
}

// A null name cancels every delayed call of the owner.
void RoutineScheduler::CancelInvokes(const Component* owner, const std::string* name) {
    for (auto& r : routines)
        if (r->isInvoke && r->owner == owner && !r->finished && (name == nullptr || r->invokeName == *name)) {
            r->finished = true;
            routinesDirty = true;
        }
}

bool RoutineScheduler::IsInvoking(const Component* owner, const std::string& name) const {
    for (auto& r : routines)
        if (r->isInvoke && r->owner == owner && !r->finished && r->invokeName == name) return true;
    return false;
}

bool RoutineScheduler::RoutineReady(const RoutineState& state) const {
    const WaitRequest& wait = state.handle.promise().wait;
    const int64_t frame = runtime.clock().frameCount();
    switch (wait.kind) {
        case WaitRequest::Kind::None: return frame > state.startFrame;
        case WaitRequest::Kind::Frames: return frame >= wait.frame;
        // The small tolerance lets a wait end in the frame that reaches its time despite rounding
        // in the sums.
        case WaitRequest::Kind::ScaledSeconds: return frame >= wait.frame && runtime.clock().frameScaledTime() + 1e-9 >= wait.until;
        case WaitRequest::Kind::RealSeconds: return frame >= wait.frame && runtime.clock().realtimeSinceStartup() + 1e-9 >= wait.until;
        case WaitRequest::Kind::Until: return frame >= wait.frame && wait.predicate && wait.predicate();
        case WaitRequest::Kind::Routine: return !wait.other || wait.other->finished;
        // These two are resumed by RunRoutinesFor, so the ordinary pass never finds them ready.
        case WaitRequest::Kind::FixedStep:
        case WaitRequest::Kind::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::RunRoutines() {
    if (!routines.empty()) {
        std::vector<std::shared_ptr<RoutineState>> snapshot = routines;
        const int64_t frame = runtime.clock().frameCount();
        for (auto& r : snapshot) {
            // Checked at each step, since an entry earlier in the snapshot may have ended this
            // one.
            if (r->finished) continue;
            if (!r->ownerLife || !r->ownerLife->alive) {
                FinishRoutine(*r);
                routinesDirty = true;
                continue;
            }
            if (r->isInvoke) {
                // The frame check keeps a call from running in the frame it was requested, even
                // with no delay.
                if (frame <= r->startFrame || runtime.clock().frameScaledTime() + 1e-9 < r->dueTime) continue;
                runtime.Guard(r->owner, "Invoke", [&] { r->call(); });
                // The call may have cancelled itself, so `finished` is tested again before it is
                // scheduled anew.
                if (r->period < 0 || r->finished) {
                    r->finished = true;
                    routinesDirty = true;
                } else {
                    // The period is added to the due time, not to the current time, so late frames
                    // cause no drift. Due at 1.0 with period 0.5 and run at 1.7, it is next due at
                    // 1.5 and runs again in the following frame, at most once a frame.
                    r->dueTime += r->period;
                    r->startFrame = frame;
                }
                continue;
            }
            if (!r->handle || r->running) continue;
            bool ready = false;
            // The wait may call a user's predicate; `ready` stays false unless the check
            // completes, and the routine then keeps waiting.
            runtime.Guard(r->owner, "routine wait", [&] { ready = RoutineReady(*r); });
            if (ready) ResumeRoutine(r);
        }
    }
}

void RoutineScheduler::RunRoutinesFor(WaitRequest::Kind kind) {
    if (routines.empty()) return;
    std::vector<std::shared_ptr<RoutineState>> snapshot = routines;
    for (auto& r : snapshot) {
        if (r->finished || r->isInvoke || !r->handle || r->running) continue;
        // Each snapshot entry is visited once, so a routine that awaits the same kind again does
        // not loop within this pass.
        if (r->handle.promise().wait.kind != kind) continue;
        ResumeRoutine(r);
    }
}

void RoutineScheduler::DropFinished() {
    if (routinesDirty) {
        // This releases the scheduler's share only; a Coroutine held elsewhere keeps its state and
        // still reports it as ended.
        std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
        routinesDirty = false;
    }
}

// No routine may be running, because destroying a frame requires it to be suspended. Delayed calls
// have no frame and are simply dropped with the list.
void RoutineScheduler::Clear() {
    for (auto& r : routines)
        if (r->handle) {
            r->handle.destroy();
            r->handle = nullptr;
            r->finished = true;
        }
    routines.clear();
}

}  // namespace Engine
