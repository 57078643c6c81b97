/*
 * Turns each wait into a WaitRequest stored in the suspending routine's promise. Nothing is
 * resumed here: the scheduler reads the request later and decides. Frame numbers and times are
 * made absolute at the moment of suspension, from the current runtime's clock.
 */
#include "engine/core/Routine.h"

#include "engine/core/Runtime.h"

namespace Engine {
namespace {
Clock& CurrentClock() { return Runtime::Get().clock(); }

void SetWait(Routine::Handle h, WaitRequest request) { h.promise().wait = std::move(request); }
}  // namespace

// The scheduler nulls the handle when it destroys a frame itself, so the frame is not destroyed
// twice.
RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

void Coroutine::await_suspend(Routine::Handle waiting) const {
    WaitRequest w;
    w.kind = WaitRequest::Kind::Routine;
    // Sharing the state keeps its `finished` flag readable after the scheduler has dropped the
    // awaited routine.
    w.other = state;
    SetWait(waiting, std::move(w));
}

void WaitForFrames::await_suspend(Routine::Handle h) const {
    WaitRequest w;
    w.kind = WaitRequest::Kind::Frames;
    // Three frames awaited in frame 10 give frame 13.
    w.frame = CurrentClock().frameCount() + frames;
    SetWait(h, std::move(w));
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Clock& clock = CurrentClock();
    WaitRequest w;
    w.kind = WaitRequest::Kind::ScaledSeconds;
    // The next frame is the earliest, so even zero seconds waits one frame. Two seconds awaited at
    // scaled time 5 end at 7.
    w.frame = clock.frameCount() + 1;
    w.until = clock.frameScaledTime() + seconds;
    SetWait(h, std::move(w));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Clock& clock = CurrentClock();
    WaitRequest w;
    w.kind = WaitRequest::Kind::RealSeconds;
    w.frame = clock.frameCount() + 1;
    w.until = clock.realtimeSinceStartup() + seconds;
    SetWait(h, std::move(w));
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    WaitRequest w;
    w.kind = WaitRequest::Kind::FixedStep;
    SetWait(h, std::move(w));
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    WaitRequest w;
    w.kind = WaitRequest::Kind::EndOfFrame;
    SetWait(h, std::move(w));
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    WaitRequest w;
    w.kind = WaitRequest::Kind::Until;
    w.frame = CurrentClock().frameCount() + 1;
    w.predicate = predicate;
    SetWait(h, std::move(w));
}

void WaitWhile::await_suspend(Routine::Handle h) const {
    WaitRequest w;
    w.kind = WaitRequest::Kind::Until;
    w.frame = CurrentClock().frameCount() + 1;
    auto p = predicate;
    // Negating a copy of the predicate lets the scheduler handle this wait as an Until.
    w.predicate = [p] { return !p(); };
    SetWait(h, std::move(w));
}

}  // namespace Engine
