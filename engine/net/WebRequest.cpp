/*
 * Drives a single download from start to decoded result. Send hands the shared WebTransfer to the
 * runtime's transport, which fills it in, and the first isDone call that sees it finished runs
 * Complete.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Runtime.h"
#include "engine/net/NetSystem.h"

namespace Engine {

WebRequest::WebRequest(std::string url, Kind kind) : kind(kind), transfer(std::make_shared<WebTransfer>()) {
    transfer->url = std::move(url);
}

WebRequest::~WebRequest() { Abort(); }

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, Kind kind) {
    return std::make_unique<WebRequest>(std::move(url), kind);
}

WaitUntil WebRequest::Send() {
    // A second Send starts nothing and only returns another wait on the same transfer.
    if (!started) {
        started = true;
        if (Runtime* runtime = Runtime::Current()) {
            runtime->System<NetSystem>().Transport().Start(transfer);
        } else {
            transfer->done = true;
            transfer->result = WebResult::ConnectionError;
            transfer->error = "No network";
        }
    }
    // The wait captures this, so the request must outlive it.
    return WaitUntil([this] { return isDone(); });
}

void WebRequest::Abort() {
    // Keeps the result of a finished transfer, and makes destroying an unsent request do nothing.
    if (!started || transfer->done) return;
    if (Runtime* runtime = Runtime::Current())
        if (NetSystem* net = runtime->FindSystem<NetSystem>()) net->Cancel(transfer);
    transfer->done = true;
    transfer->result = WebResult::ConnectionError;
    transfer->error = "Request aborted";
    // Keeps a later isDone from running Complete on an aborted request.
    completed = true;
}

bool WebRequest::isDone() const {
    // Decoding happens here, in the first poll after the download ends, which is why a const
    // method has to change the object.
    if (transfer->done && !completed) const_cast<WebRequest*>(this)->Complete();
    return transfer->done;
}

WebResult WebRequest::result() const {
    // Polled first because a failed decode turns Success into DataProcessingError.
    isDone();
    return transfer->result;
}

void WebRequest::Complete() {
    // Set before the early return and the decode, so this runs once whatever the outcome.
    completed = true;
    if (kind != Kind::Texture || transfer->result != WebResult::Success) return;
    auto decoded = std::make_unique<Texture2D>(2, 2);
    if (decoded->LoadImage(transfer->body)) {
        texture = std::move(decoded);
    } else {
        transfer->result = WebResult::DataProcessingError;
        transfer->error = "The downloaded image could not be decoded";
    }
}

}  // namespace Engine
