/*
 * Plays back canned answers in place of a network. Start records the link and queues a copy of its
 * answer, and Pump counts the frames down and fills in the transfers that fall due. Cancel removes
 * a queued transfer without marking it done.
 */
#include "engine/net/FakeTransport.h"

#include <algorithm>

namespace Engine {

void FakeTransport::Start(const std::shared_ptr<WebTransfer>& transfer) {
    requests.push_back(transfer->url);
    auto it = answers.find(transfer->url);
    // The answer is copied, so a later SetAnswer for the link affects only requests started after
    // it.
    Answer answer = it != answers.end() ? it->second
                                        : Answer{WebResult::ConnectionError, 0, {}, "Cannot resolve destination host", 1};
    int frames = answer.delayFrames;
    pending.push_back({transfer, std::move(answer), frames});
}

void FakeTransport::Cancel(const std::shared_ptr<WebTransfer>& transfer) {
    auto before = pending.size();
    std::erase_if(pending, [&](const Waiting& p) { return p.transfer == transfer; });
    // Counts only entries really removed; a transfer already delivered adds nothing.
    cancelled += static_cast<int>(before - pending.size());
}

void FakeTransport::Pump() {
    std::vector<Waiting> due;
    for (auto it = pending.begin(); it != pending.end();) {
        // A delay of 0 or 1 is due on the first Pump and 3 on the third. A negative delay is never
        // counted down, so it waits until cancelled.
        if (it->framesLeft >= 0 && --it->framesLeft <= 0) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        WebTransfer& t = *p.transfer;
        size_t cap = t.maxBytes;
        t.responseCode = p.answer.responseCode;
        t.error = p.answer.error;
        // A cap of 0 means no limit here. An oversized body is not copied into the transfer.
        if (p.answer.result == WebResult::Success && cap && p.answer.body.size() > cap) {
            t.result = WebResult::DataProcessingError;
            t.error = "Response body is larger than allowed";
        } else {
            t.result = p.answer.result;
            if (t.result == WebResult::Success && t.responseCode >= 400) {
                t.result = WebResult::ProtocolError;
                t.error = "HTTP/1.1 " + std::to_string(t.responseCode);
            }
            t.body = p.answer.body;
        }
        t.done = true;
    }
}

int FakeTransport::CountOf(const std::string& url) const {
    return static_cast<int>(std::count(requests.begin(), requests.end(), url));
}

}  // namespace Engine
