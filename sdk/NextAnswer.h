#pragma once
// A stand-in's script answers each kind of call with the answers queued for it, in order, then its default.
#include <deque>
#include <utility>

namespace Sdk {

template <typename Answer>
Answer NextAnswer(std::deque<Answer>& queued, const Answer& fallback) {
    if (queued.empty()) return fallback;
    Answer next = std::move(queued.front());
    queued.pop_front();
    return next;
}

}  // namespace Sdk
