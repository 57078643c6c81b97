#pragma once
// A device to pretend to be, loaded from JSON (--device); every member may be left out.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/math/Rect.h"

namespace Engine {

enum class DevicePlatform { Desktop, Android, IPhone };
enum class NetworkReachability { None, Carrier, Wifi };

struct DeviceProfileResult;

class DeviceProfile {
public:
    std::optional<DevicePlatform> platform;
    std::optional<std::string> store;
    // The application identifier to run as, in place of the project's.
    std::optional<std::string> identifier;
    std::optional<std::string> deviceName;
    std::optional<std::string> deviceModel;
    std::optional<std::string> gpuName;
    std::optional<int> graphicsTier;  // -1 unknown
    std::optional<bool> instancing;
    std::optional<int> cpuMhz;  // 0 unknown
    std::optional<int> memoryMb;
    std::optional<int> screenWidth;
    std::optional<int> screenHeight;
    std::optional<float> dpi;
    std::optional<Rect> safeArea;
    std::optional<std::string> locale;
    std::optional<NetworkReachability> reachability;
    std::optional<int> apiLevel;
    // A development build (the platforms' test settings apply, as in the editor).
    std::optional<bool> isDevelopmentRun;
    // Headless runs: how long each frame lasts (a slow device's frame rate); 1/60 s when left out.
    std::optional<double> frameTime;
    // Settings of the SDK stand-ins (objects read by sdk/consent, sdk/ads, sdk/bridge, sdk/firebase, sdk/review).
    std::optional<JsonValue> consent;
    std::optional<JsonValue> ads;
    std::optional<JsonValue> bridge;
    std::optional<JsonValue> firebase;
    std::optional<JsonValue> review;
    // Transport settings (read by engine/net): CA file, timeouts, test hosts sent to loopback.
    std::optional<JsonValue> network;

    // A member of the wrong kind or an unknown enumeration name is an error naming the member.
    static DeviceProfileResult FromJson(const JsonValue& json, const std::string& source = "device profile");
    static DeviceProfileResult FromText(std::string_view text, const std::string& source = "device profile");
    static DeviceProfileResult FromFile(const std::filesystem::path& path);

    static const char* PlatformName(DevicePlatform platform);
    static std::optional<DevicePlatform> PlatformFromName(std::string_view name);
    static const char* ReachabilityName(NetworkReachability reachability);
    static std::optional<NetworkReachability> ReachabilityFromName(std::string_view name);
};

struct DeviceProfileResult {
    std::optional<DeviceProfile> profile;
    std::string error;                  // empty on success
    std::vector<std::string> warnings;  // unknown members, already logged
    bool Ok() const { return profile.has_value(); }
};

}  // namespace Engine
