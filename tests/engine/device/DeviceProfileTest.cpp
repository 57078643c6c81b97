/*
 * Checks how DeviceProfile turns JSON text or a file into a set of optional overrides. A parse
 * ends either with a profile, perhaps with warnings, or with an error that names the source and,
 * for a bad value, the member. Unknown members only warn, so a profile with extra names still
 * loads, while a known member of the wrong kind or range rejects the whole profile. The name
 * functions for the two enumerations are checked as inverses of each other.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/device/DeviceProfile.h"

using namespace Engine;

namespace {

TEST(DeviceProfile, ReadsEveryMember) {
    // The sink is attached before parsing, so the zero count below covers what the parse itself
    // logs.
    auto sink = std::make_shared<CapturingLogSink>();
    Log::SinkHandle handle(sink);
    auto result = DeviceProfile::FromText(R"({
        "platform": "android", "store": "GooglePlay", "deviceName": "Pixel", "deviceModel": "Google Pixel 3",
        "gpuName": "Adreno (TM) 630", "graphicsTier": 2, "instancing": false, "cpuMhz": 1700, "memoryMb": 4096,
        "screenWidth": 2160, "screenHeight": 1080, "dpi": 443.5, "safeArea": {"x": 80, "y": 0, "w": 2000, "h": 1080},
        "locale": "de-DE", "reachability": "carrier", "apiLevel": 29,
        "isDevelopmentRun": true, "frameTime": 0.05
    })");
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(sink->Count(LogLevel::Warning), 0u);
    // This refers to the profile held inside result, so result must outlive p.
    const DeviceProfile& p = *result.profile;
    EXPECT_EQ(p.platform, DevicePlatform::Android);
    EXPECT_EQ(p.store, "GooglePlay");
    EXPECT_EQ(p.deviceName, "Pixel");
    EXPECT_EQ(p.deviceModel, "Google Pixel 3");
    EXPECT_EQ(p.gpuName, "Adreno (TM) 630");
    EXPECT_EQ(p.graphicsTier, 2);
    // An unset optional does not equal false, so this passes only when the member was read and
    // holds false.
    EXPECT_EQ(p.instancing, false);
    EXPECT_EQ(p.cpuMhz, 1700);
    EXPECT_EQ(p.memoryMb, 4096);
    EXPECT_EQ(p.screenWidth, 2160);
    EXPECT_EQ(p.screenHeight, 1080);
    // 443.5 has an exact float form, so plain equality is enough here.
    EXPECT_EQ(p.dpi, 443.5f);
    ASSERT_TRUE(p.safeArea.has_value());
    EXPECT_EQ(p.safeArea->x, 80.0f);
    EXPECT_EQ(p.safeArea->width, 2000.0f);
    EXPECT_EQ(p.safeArea->height, 1080.0f);
    EXPECT_EQ(p.locale, "de-DE");
    EXPECT_EQ(p.reachability, NetworkReachability::Carrier);
    EXPECT_EQ(p.apiLevel, 29);
    EXPECT_EQ(p.isDevelopmentRun, true);
    // This holds only while frameTime keeps double precision: 0.05 rounded to float and widened
    // again is a different number.
    EXPECT_EQ(p.frameTime, 0.05);
}

TEST(DeviceProfile, EmptyProfileLeavesEverythingUnset) {
    auto result = DeviceProfile::FromText("{}");
    ASSERT_TRUE(result.Ok());
    const DeviceProfile& p = *result.profile;
    // Each operand tests whether the member is present, not what it holds, so a stored 0 or false
    // would also fail this check.
    EXPECT_FALSE(p.platform || p.store || p.gpuName || p.graphicsTier || p.instancing || p.cpuMhz || p.memoryMb ||
                 p.screenWidth || p.dpi || p.safeArea || p.locale || p.reachability || p.apiLevel ||
                 p.isDevelopmentRun || p.frameTime);
}

TEST(DeviceProfile, UnknownMembersAreWarnedAbout) {
    auto sink = std::make_shared<CapturingLogSink>();
    Log::SinkHandle handle(sink);
    // There is one unknown name at the top level and one inside safeArea. The nested one is
    // reported by its dotted path, so the reader can tell which object holds it.
    auto result = DeviceProfile::FromText(R"({"platform": "iphone", "gpu": "x", "safeArea": {"x":0,"y":0,"w":1,"h":1,"z":2}})",
                                          "phone.json");
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.profile->platform, DevicePlatform::IPhone);
    ASSERT_EQ(result.warnings.size(), 2u);
    // The two texts are joined so that the checks on the names do not depend on the order of the
    // warnings.
    std::string all = result.warnings[0] + "\n" + result.warnings[1];
    EXPECT_NE(result.warnings[0].find("phone.json"), std::string::npos);
    EXPECT_NE(all.find("\"gpu\""), std::string::npos);
    EXPECT_NE(all.find("\"safeArea.z\""), std::string::npos);
    // Warnings go to the log as well as into the result, so a caller that ignores the list still
    // leaves a trace.
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "\"gpu\""));
}

TEST(DeviceProfile, WrongKindsAndNamesAreErrorsNamingTheMember) {
    struct Case {
        const char* text;
        const char* member;
    };
    // Values are not converted between kinds: 1 is not a boolean and 1.5 is not a whole number. A
    // safe area needs all four sides, and a frame time must be above zero. A null gpuName is let
    // through, so the error in that case names store.
    const Case cases[] = {
        {R"({"platform": "windows"})", "platform"},
        {R"({"platform": 1})", "platform"},
        {R"({"cpuMhz": "fast"})", "cpuMhz"},
        {R"({"memoryMb": 1.5})", "memoryMb"},
        {R"({"instancing": 1})", "instancing"},
        {R"({"dpi": "high"})", "dpi"},
        {R"({"safeArea": [0, 0, 10, 10]})", "safeArea"},
        {R"({"safeArea": {"x": 0, "y": 0, "w": 10}})", "safeArea"},
        {R"({"reachability": "lte"})", "reachability"},
        {R"({"isDevelopmentRun": "yes"})", "isDevelopmentRun"},
        {R"({"gpuName": null, "store": 5})", "store"},
        {R"({"frameTime": 0})", "frameTime"},
        {R"({"frameTime": -0.05})", "frameTime"},
        {R"({"frameTime": "slow"})", "frameTime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = DeviceProfile::FromText(c.text, "bad.json");
        EXPECT_FALSE(result.Ok());
        // The search includes the quotation marks, so a longer name that merely contains the
        // member's name does not match.
        EXPECT_NE(result.error.find(std::string("\"") + c.member + "\""), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("bad.json"), std::string::npos) << result.error;
    }
    // Valid JSON is not enough: the top level must be an object. The next line covers text that
    // ends too early.
    EXPECT_FALSE(DeviceProfile::FromText("[1]").Ok());
    EXPECT_FALSE(DeviceProfile::FromText("{").Ok());
    // A file that cannot be read gives a failed result with its path in the error, in the same
    // form as a parse failure.
    auto missing = DeviceProfile::FromFile("/nonexistent/profile.json");
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.error.find("/nonexistent/profile.json"), std::string::npos);
}

TEST(DeviceProfile, EnumerationNames) {
    // Going to a name and back must give the same value, so a name added on one side alone fails
    // here.
    for (auto p : {DevicePlatform::Desktop, DevicePlatform::Android, DevicePlatform::IPhone})
        EXPECT_EQ(DeviceProfile::PlatformFromName(DeviceProfile::PlatformName(p)), p);
    EXPECT_STREQ(DeviceProfile::PlatformName(DevicePlatform::IPhone), "iphone");
    for (auto r : {NetworkReachability::None, NetworkReachability::Carrier, NetworkReachability::Wifi})
        EXPECT_EQ(DeviceProfile::ReachabilityFromName(DeviceProfile::ReachabilityName(r)), r);
    // Names are matched with exact case: "android" is accepted and "Android" is not.
    EXPECT_EQ(DeviceProfile::PlatformFromName("Android"), std::nullopt);
}

}  // namespace
