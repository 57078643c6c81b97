#pragma once
// Facts about the device and the app; a loaded profile wins over what the machine reports.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/DeviceFacts.h"
#include "engine/device/DeviceProfile.h"
#include "engine/math/Rect.h"

namespace Engine {

class DeviceInfo : public DeviceFacts {
public:
    using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

    DeviceInfo();

    // The profile's reachability and development flag become the starting values, which a run may change.
    void ApplyProfile(const DeviceProfile& profile);
    const DeviceProfile& Profile() const { return profile; }

    DevicePlatform Platform() const { return profile.platform.value_or(DevicePlatform::Desktop); }
    bool IsAndroid() const { return Platform() == DevicePlatform::Android; }
    std::string StoreName() const { return profile.store.value_or(""); }
    std::string DeviceName() const;
    std::string DeviceModel() const;

    // The renderer reports what the driver says once it has a context.
    void SetGpuName(const std::string& name) { gpuName = name; }
    void SetGlVersion(const std::string& version) { glVersion = version; }
    std::string GpuName() const { return profile.gpuName.value_or(gpuName); }
    // 0 for OpenGL ES 2 class, 1 for ES 3.0 / GL 3.x, 2 for ES 3.1 / GL 4.3 and later, -1 unknown.
    int GraphicsTier() const;
    static int TierFromGlVersion(const std::string& version);
    // Everything from ES 3.0 up draws instanced; unknown hardware is given the benefit of the doubt.
    bool SupportsInstancing() const { return profile.instancing.value_or(GraphicsTier() != 0); }

    // 0 when the machine does not say.
    int CpuMhz() const;
    int MemoryMb() const;
    void SetSystemFiles(const std::filesystem::path& cpuMaxFreq, const std::filesystem::path& memInfo);

    // Screen facts come from the window once there is one; headless runs keep these defaults.
    void SetScreen(int width, int height, float dpi);
    int ScreenWidth() const { return profile.screenWidth.value_or(screenWidth); }
    int ScreenHeight() const { return profile.screenHeight.value_or(screenHeight); }
    float Dpi() const { return profile.dpi.value_or(dpi); }
    Rect SafeArea() const;

    // A language tag such as "de-DE", from the profile or the process locale; "en-US" when neither says.
    std::string Locale() const;
    void SetEnvironment(EnvironmentLookup lookup) { environment = std::move(lookup); }

    NetworkReachability Reachability() const { return reachability; }
    void SetReachability(NetworkReachability value) { reachability = value; }
    int ApiLevel() const { return profile.apiLevel.value_or(0); }

    // App facts, set from content at start-up.
    std::string identifier;
    std::string version;
    std::string productName;
    std::string companyName;
    bool isDevelopmentRun = false;

private:
    DeviceProfile profile;
    std::string gpuName;
    std::string glVersion;
    std::filesystem::path cpuMaxFreqPath = "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq";
    std::filesystem::path memInfoPath = "/proc/meminfo";
    int screenWidth = 1280;
    int screenHeight = 720;
    float dpi = 96.0f;
    NetworkReachability reachability = NetworkReachability::Wifi;
    EnvironmentLookup environment;
};

}  // namespace Engine
