/*
 * Answers questions about the device by taking the profile's value when there is one and otherwise
 * asking the system or using what was set at run time. CPU speed and memory are read from system
 * files on every call, not cached, so SetSystemFiles takes effect at once. Reachability and the
 * development flag differ: ApplyProfile copies them into members, and later reads look only at
 * those. At load time the file also registers a factory for this class with RuntimeDefaults.
 */
#include "engine/device/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>

#include "engine/core/RuntimeDefaults.h"
#include "engine/io/Files.h"

namespace Engine {
namespace {

// Skips to the first digit and reads that run of digits, so "MemTotal: 16314532 kB" gives
// 16314532. Text without digits gives nothing.
std::optional<long long> FirstNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping above 2^50 keeps the next multiplication by ten well inside long long.
        if (value > (1LL << 50)) return std::nullopt;
    }
    return value;
}

}  // namespace

DeviceInfo::DeviceInfo() {
    environment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

void DeviceInfo::ApplyProfile(const DeviceProfile& applied) {
    profile = applied;
    // A value the profile leaves out keeps the current one, so applying a profile doesn't reset
    // these to their defaults.
    if (profile.reachability) reachability = *profile.reachability;
    if (profile.isDevelopmentRun) isDevelopmentRun = *profile.isDevelopmentRun;
}

std::string DeviceInfo::DeviceName() const {
    if (profile.deviceName) return *profile.deviceName;
    char host[256] = {};
    // The last byte of the zeroed buffer is never offered to gethostname, so the name stays
    // terminated even if it is cut short.
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "desktop";
}

std::string DeviceInfo::DeviceModel() const {
    if (profile.deviceModel) return *profile.deviceModel;
    utsname names{};
    if (uname(&names) == 0) return std::string(names.sysname) + " " + names.machine;
    return "PC";
}

int DeviceInfo::TierFromGlVersion(const std::string& version) {
    // "OpenGL ES 3.2 Mesa 22.3.6", "OpenGL ES-CM 1.1", "4.5 (Core Profile) Mesa 22.3.6"
    static const std::regex pattern(R"(^\s*(OpenGL ES(?:-C[ML])?\s+)?(\d+)\.(\d+))");
    std::smatch match;
    // Text that doesn't start with a version number, including the empty string before a driver
    // has reported, is unknown.
    if (!std::regex_search(version, match, pattern)) return -1;
    bool es = match[1].matched;
    int major = std::stoi(match[2].str());
    int minor = std::stoi(match[3].str());
    if (es) {
        if (major < 3) return 0;
        // ES 3.0 gives 1, while ES 3.1, 3.2 and later majors give 2.
        return major == 3 && minor == 0 ? 1 : 2;
    }
    if (major < 3) return 0;
    // Desktop GL 4.2 still gives 1; 4.3 is the first to give 2.
    if (major == 3 || (major == 4 && minor < 3)) return 1;
    return 2;
}

int DeviceInfo::GraphicsTier() const {
    if (profile.graphicsTier) return *profile.graphicsTier;
    return TierFromGlVersion(glVersion);
}

int DeviceInfo::CpuMhz() const {
    if (profile.cpuMhz) return *profile.cpuMhz;
    FileReadResult file = Files::ReadAll(cpuMaxFreqPath);
    if (!file.Ok()) return 0;
    auto khz = FirstNumber(file.bytes);
    // The file holds kHz, so 3600000 becomes 3600.
    return khz ? static_cast<int>(*khz / 1000) : 0;
}

int DeviceInfo::MemoryMb() const {
    if (profile.memoryMb) return *profile.memoryMb;
    FileReadResult file = Files::ReadAll(memInfoPath);
    if (!file.Ok()) return 0;
    std::istringstream lines(file.bytes);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("MemTotal:")) continue;
        auto kb = FirstNumber(line);
        // The kernel reports kB, so 16314532 becomes 15932, rounded down.
        return kb ? static_cast<int>(*kb / 1024) : 0;
    }
    return 0;
}

void DeviceInfo::SetSystemFiles(const std::filesystem::path& cpuMaxFreq, const std::filesystem::path& memInfo) {
    cpuMaxFreqPath = cpuMaxFreq;
    memInfoPath = memInfo;
}

void DeviceInfo::SetScreen(int width, int height, float dpi) {
    screenWidth = width;
    screenHeight = height;
    this->dpi = dpi;
}

Rect DeviceInfo::SafeArea() const {
    if (profile.safeArea) return *profile.safeArea;
    return Rect(0, 0, static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()));
}

std::string DeviceInfo::Locale() const {
    if (profile.locale) return *profile.locale;
    // The order is the POSIX precedence. An unset or empty variable passes to the next, and the
    // first one with text decides alone.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto value = environment ? environment(name) : std::nullopt;
        if (!value || value->empty()) continue;
        // "de_DE.UTF-8@euro" -> "de-DE"
        std::string tag = value->substr(0, value->find_first_of(".@"));
        // The encoding is already cut off, so "C.UTF-8" also ends up here.
        if (tag == "C" || tag == "POSIX" || tag.empty()) return "en-US";
        for (char& c : tag)
            if (c == '_') c = '-';
        return tag;
    }
    return "en-US";
}

namespace {
// The constant exists for the side effect of its initialiser, which runs before anything reads a
// device through RuntimeDefaults in main.
[[maybe_unused]] const bool registered = RuntimeDefaults::SetDevice([] { return std::make_unique<DeviceInfo>(); });
}  // namespace

}  // namespace Engine
