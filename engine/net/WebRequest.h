#pragma once
// An HTTP GET of text, a texture (decoded, the raw bytes kept) or plain bytes. Dropping the request aborts
// its transfer, so a routine that stops takes its request with it.
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/net/WebTransfer.h"
#include "engine/render/Texture2D.h"

namespace Engine {

class WebRequest {
public:
    enum class Kind { Text, Texture, Plain };

    WebRequest(std::string url, Kind kind);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::unique_ptr<WebRequest> Get(std::string url, Kind kind = Kind::Text);

    // A body larger than this ends the request as a data-processing error.
    void SetMaxBytes(size_t bytes) { transfer->maxBytes = bytes; }
    // Hands the request to the current runtime's transport; awaiting the result waits until it is done.
    WaitUntil Send();
    void Abort();

    bool isDone() const;
    WebResult result() const;
    long responseCode() const { return transfer->responseCode; }
    const std::string& error() const { return transfer->error; }
    const std::string& text() const { return transfer->body; }
    const std::string& bytes() const { return transfer->body; }
    const std::string& url() const { return transfer->url; }
    // The decoded image of a texture request that succeeded; taken once.
    std::unique_ptr<Texture2D> TakeTexture() { return std::move(texture); }

private:
    void Complete();
    Kind kind;
    std::shared_ptr<WebTransfer> transfer;
    std::unique_ptr<Texture2D> texture;
    bool started = false;
    bool completed = false;
};

}  // namespace Engine
