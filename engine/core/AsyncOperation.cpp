/*
 * Runs completion callbacks once: early ones wait for Complete, late ones run inside OnCompleted.
 */
#include "engine/core/AsyncOperation.h"

#include "engine/core/Log.h"

namespace Engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (!callback) return;
    if (done) {
        callback(*this);
        return;
    }
    callbacks.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (done) return;
    progressValue = 1;
    done = true;
    // Moved out first: `done` is already set, so a callback that adds another runs it at once
    // without touching this list.
    auto pending = std::move(callbacks);
    callbacks.clear();
    for (auto& callback : pending) {
        try {
            callback(*this);
        } catch (const std::exception& e) {
            Log::Exception(std::string("Exception in operation completion: ") + e.what());
        }
    }
}

}  // namespace Engine
