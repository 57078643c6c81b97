/*
 * Turns JSON into a DeviceProfile, or into an error that names the source and the offending
 * member. FromFile reads the bytes and passes them to FromText, which parses them and passes the
 * value to FromJson, where the members are read. FromJson takes each member through one Reader,
 * which remembers the first error and the keys asked for. Wrong kinds therefore reject the whole
 * profile, while unknown names only produce warnings.
 */
#include "engine/device/DeviceProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace Engine {
namespace {

// Reads members of one JSON object into optionals. The first error sticks: later reads do nothing,
// so the caller can list its reads without checking each one and ask Failed once at the end. An
// absent member leaves its optional untouched.
class Reader {
public:
    Reader(const JsonValue& json, const std::string& source) : json(json), source(source) {}

    bool Failed() const { return !error.empty(); }
    const std::string& Error() const { return error; }

    void String(const char* key, std::optional<std::string>& out) {
        const JsonValue* v = Take(key);
        if (!v) return;
        if (!v->is_string()) return Fail(key, "a string");
        out = v->get<std::string>();
    }

    void Bool(const char* key, std::optional<bool>& out) {
        const JsonValue* v = Take(key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "true or false");
        out = v->get<bool>();
    }

    void Int(const char* key, std::optional<int>& out) {
        const JsonValue* v = Take(key);
        if (!v) return;
        if (!IsWholeInt(*v)) return Fail(key, "a whole number");
        // The value goes through double, so 3.0 is accepted as 3 while 3.5 is refused.
        out = static_cast<int>(v->get<double>());
    }

    void Float(const char* key, std::optional<float>& out) {
        const JsonValue* v = Take(key);
        if (!v) return;
        if (!v->is_number()) return Fail(key, "a number");
        out = static_cast<float>(v->get<double>());
    }

    void Seconds(const char* key, std::optional<double>& out) {
        const JsonValue* v = Take(key);
        if (!v) return;
        // Zero is refused along with negative numbers, so a frame time that is present is always
        // positive.
        if (!v->is_number() || !(v->get<double>() > 0)) return Fail(key, "a number of seconds above 0");
        out = v->get<double>();
    }

    // All four numbers are required, since a partial rectangle has no sensible default. Extra
    // members inside the object only add a warning, under a dotted name such as "safeArea.z".
    void Area(const char* key, std::optional<Rect>& out) {
        const JsonValue* v = Take(key);
        if (!v) return;
        const char* expected = "an object with numbers x, y, w and h";
        if (!v->is_object()) return Fail(key, expected);
        float parts[4] = {};
        const char* names[4] = {"x", "y", "w", "h"};
        for (int i = 0; i < 4; ++i) {
            const JsonValue* part = Json::Find(*v, names[i]);
            if (!part || !part->is_number()) return Fail(key, expected);
            parts[i] = static_cast<float>(part->get<double>());
        }
        // Nested names are checked here because Finish looks only at the top level.
        for (const auto& [name, value] : v->items()) {
            if (name != "x" && name != "y" && name != "w" && name != "h")
                warnings.push_back(source + ": unknown member \"" + std::string(key) + "." + name + "\" ignored");
        }
        out = Rect(parts[0], parts[1], parts[2], parts[3]);
    }

    void Object(const char* key, std::optional<JsonValue>& out) {
        const JsonValue* v = Take(key);
        if (!v) return;
        if (!v->is_object()) return Fail(key, "an object");
        // The object is copied whole and its members aren't checked, so mistakes inside it are
        // left to whoever reads those settings.
        out = *v;
    }

    // Reads an enumeration by name through the given parse function, which returns nothing for an
    // unknown name. The allowed text completes the error message, so it has to list the same names
    // that parse accepts.
    template <typename Enum>
    void Name(const char* key, std::optional<Enum>& out, std::optional<Enum> (*parse)(std::string_view),
              const char* allowed) {
        const JsonValue* v = Take(key);
        if (!v) return;
        if (!v->is_string()) return Fail(key, allowed);
        out = parse(v->get<std::string>());
        if (!out) Fail(key, allowed);
    }

    // Must run after the last read: a key counts as known only once a read has asked for it, and a
    // member read later would be reported as unknown.
    std::vector<std::string> Finish() {
        for (const auto& [name, value] : json.items()) {
            if (std::find(known.begin(), known.end(), name) == known.end())
                warnings.push_back(source + ": unknown member \"" + name + "\" ignored");
        }
        return warnings;
    }

private:
    static bool IsWholeInt(const JsonValue& v) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        // The range test keeps the later cast to int defined; a double outside int's range must
        // not be converted.
        return std::trunc(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
    }

    const JsonValue* Take(const char* key) {
        // The key is noted before anything else, so a member that is absent or null still counts
        // as known.
        known.emplace_back(key);
        if (Failed()) return nullptr;
        const JsonValue* v = Json::Find(json, key);
        // An explicit null is treated like a member left out.
        return v && !v->is_null() ? v : nullptr;
    }

    void Fail(const char* key, const char* expected) {
        // Take returns null once an error is set, so no later read gets here to overwrite the
        // first message.
        error = source + ": member \"" + key + "\" must be " + expected;
    }

    // Held by reference, so the JSON value must outlive the reader.
    const JsonValue& json;
    std::string source;
    std::string error;
    std::vector<std::string> known;
    std::vector<std::string> warnings;
};

}  // namespace

// The one place where these spellings are kept, as PlatformFromName searches through it. A new
// enumerator needs a case here, an entry in that function's list and a mention in the error text
// in FromJson.
const char* DeviceProfile::PlatformName(DevicePlatform platform) {
    switch (platform) {
        case DevicePlatform::Desktop: return "desktop";
        case DevicePlatform::Android: return "android";
        case DevicePlatform::IPhone: return "iphone";
    }
    // Reached only by a value that is none of the enumerators.
    return "desktop";
}

std::optional<DevicePlatform> DeviceProfile::PlatformFromName(std::string_view name) {
    // The comparison is exact, so "Android" with a capital is not recognised.
    for (auto p : {DevicePlatform::Desktop, DevicePlatform::Android, DevicePlatform::IPhone})
        if (name == PlatformName(p)) return p;
    return std::nullopt;
}

const char* DeviceProfile::ReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::None: return "none";
        case NetworkReachability::Carrier: return "carrier";
        case NetworkReachability::Wifi: return "wifi";
    }
    return "none";
}

std::optional<NetworkReachability> DeviceProfile::ReachabilityFromName(std::string_view name) {
    // Compares against ReachabilityName's output, so writing a name and reading it back gives the
    // same value.
    for (auto r : {NetworkReachability::None, NetworkReachability::Carrier, NetworkReachability::Wifi})
        if (name == ReachabilityName(r)) return r;
    return std::nullopt;
}

DeviceProfileResult DeviceProfile::FromJson(const JsonValue& json, const std::string& source) {
    DeviceProfileResult result;
    if (!json.is_object()) {
        result.error = source + ": a device profile must be a JSON object";
        return result;
    }
    DeviceProfile profile;
    Reader r(json, source);
    // To add a member, add its read to this list; otherwise Finish warns that it is unknown.
    r.Name("platform", profile.platform, &PlatformFromName, "\"desktop\", \"android\" or \"iphone\"");
    r.String("store", profile.store);
    r.String("deviceName", profile.deviceName);
    r.String("deviceModel", profile.deviceModel);
    r.String("identifier", profile.identifier);
    r.String("gpuName", profile.gpuName);
    r.Int("graphicsTier", profile.graphicsTier);
    r.Bool("instancing", profile.instancing);
    r.Int("cpuMhz", profile.cpuMhz);
    r.Int("memoryMb", profile.memoryMb);
    r.Int("screenWidth", profile.screenWidth);
    r.Int("screenHeight", profile.screenHeight);
    r.Float("dpi", profile.dpi);
    r.Area("safeArea", profile.safeArea);
    r.String("locale", profile.locale);
    r.Name("reachability", profile.reachability, &ReachabilityFromName, "\"wifi\", \"carrier\" or \"none\"");
    r.Int("apiLevel", profile.apiLevel);
    r.Bool("isDevelopmentRun", profile.isDevelopmentRun);
    r.Seconds("frameTime", profile.frameTime);
    r.Object("consent", profile.consent);
    r.Object("ads", profile.ads);
    r.Object("network", profile.network);
    r.Object("bridge", profile.bridge);
    r.Object("firebase", profile.firebase);
    r.Object("review", profile.review);
    // Checked before Finish, so a failed profile returns its error alone, with no warnings and no
    // half-filled profile.
    if (r.Failed()) {
        result.error = r.Error();
        return result;
    }
    result.warnings = r.Finish();
    for (const auto& warning : result.warnings) Log::Warning(warning);
    // Setting the profile is what makes Ok true.
    result.profile = std::move(profile);
    return result;
}

DeviceProfileResult DeviceProfile::FromText(std::string_view text, const std::string& source) {
    JsonParseResult parsed = Json::Parse(text);
    if (!parsed.Ok()) {
        DeviceProfileResult result;
        result.error = source + ": " + parsed.error;
        return result;
    }
    // The source name travels along so that errors and warnings say where the profile came from.
    return FromJson(*parsed.value, source);
}

DeviceProfileResult DeviceProfile::FromFile(const std::filesystem::path& path) {
    FileReadResult file = Files::ReadAll(path);
    if (!file.Ok()) {
        DeviceProfileResult result;
        result.error = file.message;
        return result;
    }
    // The path serves as the source name in messages.
    return FromText(file.bytes, path.string());
}

}  // namespace Engine
