#pragma once
// Carries transfers: started on the game thread, advanced by Pump once per frame, never blocking.
#include <memory>

#include "engine/net/WebTransfer.h"

namespace Engine {

class WebTransport {
public:
    virtual ~WebTransport() = default;
    virtual void Start(const std::shared_ptr<WebTransfer>& transfer) = 0;
    // Drops a transfer that has not finished; it stays not done.
    virtual void Cancel(const std::shared_ptr<WebTransfer>& transfer) = 0;
    virtual void Pump() = 0;
};

}  // namespace Engine
