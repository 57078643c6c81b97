#pragma once
// Progress of an asynchronous scene load or unload (or any engine job with a done flag).
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class AsyncOperation {
public:
    float progress() const { return progressValue; }
    bool isDone() const { return done; }
    bool allowSceneActivation() const { return allowActivation; }
    void SetAllowSceneActivation(bool value) { allowActivation = value; }
    // Called once after completion; called at once when already complete.
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

    // For the engine: progress and completion.
    void SetProgress(float value) { progressValue = value; }
    void Complete();

private:
    float progressValue = 0;
    bool done = false;
    bool allowActivation = true;
    std::vector<std::function<void(AsyncOperation&)>> callbacks;
};

}  // namespace Engine
