#pragma once
// The runtime's one clock: frame, scaled, unscaled, fixed and real time, advanced only by the frame loop.
#include <cstdint>

namespace Engine {

class Clock {
public:
    // Caps the scaled frame time; the unscaled frame time is never capped.
    static constexpr float MaxFrameDelta = 1.0f / 3.0f;
    static constexpr int MaxFixedStepsPerFrame = 8;

    // Starts a frame that took `realDelta` seconds of wall time (or virtual time when headless).
    void BeginFrame(double realDelta);
    // Number of fixed steps this frame owes (excess beyond the cap is dropped).
    int TakeFixedSteps();
    void EnterFixedStep();
    void LeaveFixedStep();

    float deltaTime() const { return inFixedStep ? fixedDelta : frameDelta; }
    float unscaledDeltaTime() const { return unscaledDelta; }
    double time() const { return inFixedStep ? fixedTimeValue : scaledTime; }
    double unscaledTime() const { return unscaledTimeValue; }
    double fixedTime() const { return fixedTimeValue; }
    float fixedDeltaTime() const { return fixedDelta; }
    void SetFixedDeltaTime(float value) { fixedDelta = value > 0 ? value : fixedDelta; }
    double realtimeSinceStartup() const { return realTime; }
    double timeSinceFirstScene() const { return scaledTime - firstSceneTime; }
    // Scaled time of the frame, also inside a fixed step.
    double frameScaledTime() const { return scaledTime; }
    void MarkFirstScene() { firstSceneTime = scaledTime; }
    float timeScale() const { return scale; }
    void SetTimeScale(float value) { scale = value >= 0 ? value : 0; }
    int64_t frameCount() const { return frames; }
    bool InFixedStep() const { return inFixedStep; }
    // Frame pacing a window honours: frames per second (0 or less: the platform's default) and swap
    // intervals per frame (0: no vertical sync). Headless runs are never capped.
    int targetFrameRate() const { return frameRateTarget; }
    void SetTargetFrameRate(int value) { frameRateTarget = value; }
    int vSyncCount() const { return syncCount; }
    void SetVSyncCount(int value) { syncCount = value < 0 ? 0 : value; }

private:
    float frameDelta = 0;
    float unscaledDelta = 0;
    double scaledTime = 0;
    double unscaledTimeValue = 0;
    double realTime = 0;
    double fixedTimeValue = 0;
    double fixedAccumulator = 0;
    double firstSceneTime = 0;
    float fixedDelta = 0.02f;
    float scale = 1;
    int frameRateTarget = -1;
    int syncCount = 1;
    int64_t frames = 0;
    bool inFixedStep = false;
};

// Static view of the current runtime's clock for game code.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float fixedTime();
    static double realtimeSinceStartup();
    static float timeSinceLevelLoad();
    static float timeScale();
    static void SetTimeScale(float value);
    static int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int value);
    static int vSyncCount();
    static void SetVSyncCount(int value);
    // Seconds since the Unix epoch, UTC (the one wall-clock read, made by the runtime's clock source).
    static double UtcNow();
};

}  // namespace Engine
