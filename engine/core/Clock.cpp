/*
 * Advances the frame times and works out how many fixed steps a frame owes. BeginFrame feeds
 * scaled time into an accumulator, TakeFixedSteps drains it, and each step is meant to sit between
 * EnterFixedStep and LeaveFixedStep, while time and deltaTime report fixed values. The static Time
 * functions read the current runtime's clock and fall back to constants when there is none.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Clock::BeginFrame(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    ++frames;
    realTime += realDelta;
    // Only scaled time is capped: real-time waits must see what a slow frame really took.
    unscaledDelta = static_cast<float>(realDelta);
    unscaledTimeValue += realDelta;
    // The cap comes before the scale: a 0.5 s frame at scale 2 gives 1/3 * 2, about 0.67 s.
    frameDelta = static_cast<float>(std::min(realDelta, static_cast<double>(MaxFrameDelta))) * scale;
    scaledTime += frameDelta;
    fixedAccumulator += frameDelta;
}

int Clock::TakeFixedSteps() {
    if (scale <= 0) {
        // Dropping the remainder keeps a paused game from starting with a leftover part of a step
        // when it resumes.
        fixedAccumulator = 0;
        return 0;
    }
    // A tiny tolerance keeps 1/60 frames from drifting a step late through rounding.
    // Counted as a double: a tiny step set from code could make the count overflow an int.
    double due = std::floor((fixedAccumulator + 1e-9) / fixedDelta);
    // All due steps are paid off, even those over the cap. With a 0.02 s step, 1/3 s owes 16: 8
    // are returned, the other 8 are lost, and about 0.013 s stays for the next frame.
    fixedAccumulator -= due * static_cast<double>(fixedDelta);
    // The tolerance can count a step slightly early, which leaves a tiny negative remainder.
    if (fixedAccumulator < 0) fixedAccumulator = 0;
    return due > MaxFixedStepsPerFrame ? MaxFixedStepsPerFrame : static_cast<int>(due);
}

void Clock::EnterFixedStep() {
    // Time moves before the step's work, so code in the step sees the time at its end.
    fixedTimeValue += fixedDelta;
    inFixedStep = true;
}

void Clock::LeaveFixedStep() { inFixedStep = false; }

}  // namespace Engine

#include <chrono>

#include "engine/core/Runtime.h"

namespace Engine {
namespace {
Clock* CurrentClock() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? &rt->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() { return CurrentClock() ? CurrentClock()->deltaTime() : 0.0f; }
float Time::unscaledDeltaTime() { return CurrentClock() ? CurrentClock()->unscaledDeltaTime() : 0.0f; }
float Time::time() { return CurrentClock() ? static_cast<float>(CurrentClock()->time()) : 0.0f; }
double Time::timeAsDouble() { return CurrentClock() ? CurrentClock()->time() : 0.0; }
float Time::unscaledTime() { return CurrentClock() ? static_cast<float>(CurrentClock()->unscaledTime()) : 0.0f; }
float Time::fixedDeltaTime() { return CurrentClock() ? CurrentClock()->fixedDeltaTime() : 0.02f; }
float Time::fixedTime() { return CurrentClock() ? static_cast<float>(CurrentClock()->fixedTime()) : 0.0f; }
double Time::realtimeSinceStartup() { return CurrentClock() ? CurrentClock()->realtimeSinceStartup() : 0.0; }
float Time::timeSinceLevelLoad() { return CurrentClock() ? static_cast<float>(CurrentClock()->timeSinceFirstScene()) : 0.0f; }
float Time::timeScale() { return CurrentClock() ? CurrentClock()->timeScale() : 1.0f; }
void Time::SetTimeScale(float value) {
    if (Clock* c = CurrentClock()) c->SetTimeScale(value);
}
int64_t Time::frameCount() { return CurrentClock() ? CurrentClock()->frameCount() : 0; }
int Time::targetFrameRate() { return CurrentClock() ? CurrentClock()->targetFrameRate() : -1; }
void Time::SetTargetFrameRate(int value) {
    if (Clock* c = CurrentClock()) c->SetTargetFrameRate(value);
}
int Time::vSyncCount() { return CurrentClock() ? CurrentClock()->vSyncCount() : 1; }
void Time::SetVSyncCount(int value) {
    if (Clock* c = CurrentClock()) c->SetVSyncCount(value);
}
double Time::UtcNow() {
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Engine
