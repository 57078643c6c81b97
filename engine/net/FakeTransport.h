#pragma once
// A scriptable transport for tests: a canned answer per link, delivered after a number of frames, and a
// record of every request.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebTransport.h"

namespace Engine {

class FakeTransport : public WebTransport {
public:
    struct Answer {
        WebResult result = WebResult::Success;
        long responseCode = 200;
        std::string body;
        std::string error;
        int delayFrames = 1;  // pumps until done; below 0 never answers
    };
    // Links without an answer fail as "Cannot resolve destination host".
    void SetAnswer(const std::string& url, Answer answer) { answers[url] = std::move(answer); }
    void Start(const std::shared_ptr<WebTransfer>& transfer) override;
    void Cancel(const std::shared_ptr<WebTransfer>& transfer) override;
    void Pump() override;

    std::vector<std::string> requests;  // in the order they were started
    int cancelled = 0;
    size_t PendingCount() const { return pending.size(); }
    int CountOf(const std::string& url) const;

private:
    struct Waiting {
        std::shared_ptr<WebTransfer> transfer;
        Answer answer;
        int framesLeft;
    };
    std::map<std::string, Answer> answers;
    std::vector<Waiting> pending;
};

}  // namespace Engine
