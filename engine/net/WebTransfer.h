#pragma once
// One HTTP GET as a transport sees it: what to fetch and, once done, what came back.
#include <cstddef>
#include <string>

namespace Engine {

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

struct WebTransfer {
    std::string url;
    size_t maxBytes = 0;  // 0: the transport's default cap
    bool done = false;
    WebResult result = WebResult::InProgress;
    long responseCode = 0;
    std::string error;
    std::string body;
};

}  // namespace Engine
