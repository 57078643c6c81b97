#pragma once
// How the transport connects: certificate authorities, timeouts, redirects, test hosts sent to loopback.
#include <string>
#include <vector>

#include "engine/core/JsonValue.h"

namespace Engine {

struct NetSettings {
    std::string caFile;  // empty: the system's authorities
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    long maxRedirects = 5;
    size_t defaultMaxBytes = 4 * 1024 * 1024;
    // Host names whose connections go to 127.0.0.1 at loopbackPort instead (test servers).
    std::vector<std::string> loopbackHosts;
    int loopbackPort = 0;

    // From a device profile's "network" object: "caFile", "connectTimeoutSeconds", "totalTimeoutSeconds",
    // "loopbackHosts", "loopbackPort". A member of the wrong kind is an error naming it.
    static bool FromJson(const JsonValue& json, NetSettings& settings, std::string& error);
};

}  // namespace Engine
