#pragma once
// The network module: owns the transport and pumps it once per frame (frame step 2).
#include <memory>

#include "engine/core/RuntimeSystem.h"
#include "engine/net/NetSettings.h"
#include "engine/net/WebTransport.h"

namespace Engine {

class Runtime;

class NetSystem : public RuntimeSystem {
public:
    // Settings come from the device profile's "network" object when it has one.
    explicit NetSystem(Runtime& runtime);
    void BeginFrame() override;
    void Shutdown() override;

    WebTransport& Transport();
    // Drops a transfer from the transport there is; makes none (requests dropped at shutdown).
    void Cancel(const std::shared_ptr<WebTransfer>& transfer);
    // Tests put a fake in; the real transport is made on first use otherwise.
    void SetTransport(std::unique_ptr<WebTransport> transport);
    const NetSettings& Settings() const { return settings; }
    void SetSettings(NetSettings value);

private:
    NetSettings settings;
    std::unique_ptr<WebTransport> transport;
};

}  // namespace Engine
