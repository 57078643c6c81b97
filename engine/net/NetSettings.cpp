/*
 * Reads network settings from a JSON object, checking each known member before using it. Members
 * that are absent keep the value passed in, and unknown ones are ignored.
 */
#include "engine/net/NetSettings.h"

#include <nlohmann/json.hpp>

namespace Engine {

bool NetSettings::FromJson(const JsonValue& json, NetSettings& settings, std::string& error) {
    if (!json.is_object()) {
        error = "network: expected an object";
        return false;
    }
    // Work goes into a copy that is stored back only at the end, so a bad member leaves the
    // caller's settings as they were.
    NetSettings read = settings;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const JsonValue& v = it.value();
        // Returns false so that a check can report and leave in one statement, with an error such
        // as "network.loopbackPort: expected a port number".
        auto bad = [&](const char* what) {
            error = "network." + key + ": expected " + what;
            return false;
        };
        if (key == "caFile") {
            if (!v.is_string()) return bad("a text");
            read.caFile = v.get<std::string>();
        } else if (key == "connectTimeoutSeconds" || key == "totalTimeoutSeconds") {
            if (!v.is_number() || v.get<double>() <= 0) return bad("a positive number");
            // Seconds become whole milliseconds with the rest cut off: 2.5 gives 2500.
            long ms = static_cast<long>(v.get<double>() * 1000);
            (key == "connectTimeoutSeconds" ? read.connectTimeoutMs : read.totalTimeoutMs) = ms;
        } else if (key == "loopbackHosts") {
            if (!v.is_array()) return bad("a list of host names");
            // The list replaces the hosts already there instead of adding to them.
            read.loopbackHosts.clear();
            for (const auto& host : v) {
                if (!host.is_string()) return bad("a list of host names");
                read.loopbackHosts.push_back(host.get<std::string>());
            }
        } else if (key == "loopbackPort") {
            if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 65535) return bad("a port number");
            read.loopbackPort = v.get<int>();
        }
    }
    settings = read;
    return true;
}

}  // namespace Engine
