/*
 * Hands out process-wide unique event tokens from an atomic counter starting at 1, and logs
 * listener exceptions.
 */
#include "engine/core/Event.h"

#include <atomic>

namespace Engine::Detail {

EventToken NextEventToken() {
    static std::atomic<EventToken> next{1};
    return next++;
}

void LogRaiseException(const char* what) { Log::Exception(std::string("Exception in an event listener: ") + what); }

}  // namespace Engine::Detail
