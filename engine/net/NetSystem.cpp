/*
 * Holds the network settings and the one transport built from them. The constructor reads the
 * settings from the device profile, Transport makes a CurlTransport on first use, and BeginFrame
 * pumps whatever transport exists.
 */
#include "engine/net/NetSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/CurlTransport.h"

namespace Engine {

NetSystem::NetSystem(Runtime& runtime) {
    const auto& profile = runtime.device<DeviceInfo>().Profile();
    if (profile.network) {
        std::string error;
        // A bad profile is logged and not fatal: FromJson leaves the settings untouched on
        // failure, so the defaults stay in force.
        if (!NetSettings::FromJson(*profile.network, settings, error)) Log::Error("Device profile " + error);
    }
}

void NetSystem::BeginFrame() {
    if (transport) transport->Pump();
}

void NetSystem::Shutdown() { transport.reset(); }

WebTransport& NetSystem::Transport() {
    if (!transport) transport = std::make_unique<CurlTransport>(settings);
    return *transport;
}

void NetSystem::Cancel(const std::shared_ptr<WebTransfer>& transfer) {
    if (transport) transport->Cancel(transfer);
}

void NetSystem::SetTransport(std::unique_ptr<WebTransport> value) { transport = std::move(value); }

void NetSystem::SetSettings(NetSettings value) {
    settings = std::move(value);
    // A CurlTransport keeps its own copy of the settings, so it is dropped and rebuilt on next
    // use. This also discards transfers in flight and a transport put in by SetTransport.
    transport.reset();
}

}  // namespace Engine
