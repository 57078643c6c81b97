#pragma once
// Routines and delayed calls of components: resumed when their waits end, stopped with their owner.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace Engine {

class Component;
class Runtime;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& runtime);
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    Coroutine StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const Coroutine& routine);
    void StopRoutinesOf(const Component* owner);
    void Invoke(Component* owner, const std::string& name, float seconds, float period, std::function<void()> call);
    void CancelInvokes(const Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    // The frame's pass: delayed calls that are due, and routines whose frame, time or condition wait ended.
    void RunRoutines();
    // Routines waiting for a point of the frame (a fixed step, the end of the frame).
    void RunRoutinesFor(WaitRequest::Kind kind);
    // Forgets finished routines; run after the destroy step.
    void DropFinished();
    // Ends every routine at shutdown.
    void Clear();

private:
    void ResumeRoutine(const std::shared_ptr<RoutineState>& state);
    bool RoutineReady(const RoutineState& state) const;

    Runtime& runtime;
    std::vector<std::shared_ptr<RoutineState>> routines;  // in start order
    bool routinesDirty = false;
    RoutineState* runningRoutine = nullptr;
};

}  // namespace Engine
