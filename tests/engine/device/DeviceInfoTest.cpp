/*
 * Checks how DeviceInfo describes the machine from values fed in through setters, from an applied
 * DeviceProfile, and from fallbacks when a source reports nothing. Frequency and memory come from
 * small files in a TempFolder and the locale from a lookup function, so those answers do not
 * depend on the host running the test. A profile applied after the setters overrides them member
 * by member, and reachability and the development flag keep their current values when a profile
 * does not mention them.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/device/DeviceInfo.h"
#include "engine/io/Files.h"
#include "tests/support/TempFolder.h"

using namespace Engine;

namespace {

TEST(DeviceInfo, TierFromGlVersion) {
    struct Case {
        const char* version;
        int tier;
    };
    // The steps differ by API: ES reaches tier 1 at 3.0 and tier 2 at 3.1, while desktop GL needs
    // 3.3 for tier 1 and 4.3 for tier 2. So 4.2 stays at 1 although its number is higher than ES
    // 3.2. Text with no version gives -1, which is distinct from the lowest tier, 0.
    const Case cases[] = {
        {"OpenGL ES 2.0 Mesa 22.3.6", 0},
        {"OpenGL ES-CM 1.1", 0},
        {"OpenGL ES 3.0 V@415.0 (GIT@663be55, I724753c5e3) (Date:04/15/19)", 1},
        {"OpenGL ES 3.1 Mesa 22.3.6", 2},
        {"OpenGL ES 3.2 v1.r26p0", 2},
        {"2.1 Mesa 22.3.6", 0},
        {"3.3 (Core Profile) Mesa 22.3.6", 1},
        {"4.1 Metal - 76.3", 1},
        {"4.2.0 NVIDIA 390.0", 1},
        {"4.3 (Compatibility Profile) Mesa", 2},
        {"4.6.0 NVIDIA 535.54.03", 2},
        {"", -1},
        {"unknown renderer", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(DeviceInfo::TierFromGlVersion(c.version), c.tier);
    }
}

TEST(DeviceInfo, ProfileWinsOverTheMachine) {
    TestSupport::TempFolder temp;
    ASSERT_TRUE(Files::WriteAtomic(temp / "freq", "2400000\n").Ok());
    // MemTotal is on the second line, so it must be found by its label. 16314208 kB / 1024 is
    // 15931.8, cut down to 15931 MB; the frequency file's 2400000 becomes 2400 MHz.
    ASSERT_TRUE(Files::WriteAtomic(temp / "meminfo", "MemFree:  100 kB\nMemTotal:       16314208 kB\n").Ok());

    DeviceInfo info;
    info.SetSystemFiles(temp / "freq", temp / "meminfo");
    info.SetGpuName("llvmpipe (LLVM 15.0.6, 256 bits)");
    info.SetGlVersion("4.5 (Core Profile) Mesa 22.3.6");
    info.SetScreen(1920, 1080, 110.0f);
    EXPECT_EQ(info.Platform(), DevicePlatform::Desktop);
    EXPECT_FALSE(info.IsAndroid());
    EXPECT_EQ(info.CpuMhz(), 2400);
    EXPECT_EQ(info.MemoryMb(), 15931);
    EXPECT_EQ(info.GpuName(), "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(info.GraphicsTier(), 2);
    EXPECT_TRUE(info.SupportsInstancing());
    EXPECT_EQ(info.SafeArea().width, 1920.0f);

    auto profile = DeviceProfile::FromText(R"({"platform": "android", "gpuName": "Adreno (TM) 330", "graphicsTier": 0,
        "cpuMhz": 1700, "memoryMb": 1024, "screenWidth": 800, "screenHeight": 480, "dpi": 240})");
    ASSERT_TRUE(profile.Ok());
    // The profile gives neither instancing nor a safe area. Instancing turns false with tier 0,
    // and the safe area becomes the profile's own 800 by 480 screen.
    info.ApplyProfile(*profile.profile);
    EXPECT_TRUE(info.IsAndroid());
    EXPECT_EQ(info.GpuName(), "Adreno (TM) 330");
    EXPECT_EQ(info.GraphicsTier(), 0);
    EXPECT_FALSE(info.SupportsInstancing());
    EXPECT_EQ(info.CpuMhz(), 1700);
    EXPECT_EQ(info.MemoryMb(), 1024);
    EXPECT_EQ(info.Dpi(), 240.0f);
    Rect area = info.SafeArea();
    EXPECT_EQ(area.width, 800.0f);
    EXPECT_EQ(area.height, 480.0f);
}

TEST(DeviceInfo, ProfileStartsReachabilityAndTheDevelopmentFlagWhichTheRunMayChange) {
    DeviceInfo info;
    EXPECT_EQ(info.Reachability(), NetworkReachability::Wifi);
    EXPECT_FALSE(info.isDevelopmentRun);
    auto profile = DeviceProfile::FromText(R"({"reachability": "none", "isDevelopmentRun": true})");
    ASSERT_TRUE(profile.Ok()) << profile.error;
    info.ApplyProfile(*profile.profile);
    EXPECT_EQ(info.Reachability(), NetworkReachability::None);
    EXPECT_TRUE(info.isDevelopmentRun);
    // Back online in the middle of the run.
    info.SetReachability(NetworkReachability::Carrier);
    EXPECT_EQ(info.Reachability(), NetworkReachability::Carrier);
    // A profile without them leaves what the run has.
    info.ApplyProfile(DeviceProfile{});
    EXPECT_EQ(info.Reachability(), NetworkReachability::Carrier);
    EXPECT_TRUE(info.isDevelopmentRun);
}

TEST(DeviceInfo, UnreportedFactsAreZeroOrUnknown) {
    TestSupport::TempFolder temp;
    ASSERT_TRUE(Files::WriteAtomic(temp / "meminfo", "MemFree: 100 kB\n").Ok());
    DeviceInfo info;
    // One file does not exist and the other has no MemTotal line; both end as 0, not as a failure.
    info.SetSystemFiles(temp / "missing", temp / "meminfo");
    EXPECT_EQ(info.CpuMhz(), 0);
    EXPECT_EQ(info.MemoryMb(), 0);
    EXPECT_EQ(info.GraphicsTier(), -1);
    // An unknown tier, -1, still counts as supporting instancing, unlike tier 0.
    EXPECT_TRUE(info.SupportsInstancing());
    EXPECT_EQ(info.ApiLevel(), 0);
    EXPECT_FALSE(info.DeviceName().empty());
}

TEST(DeviceInfo, LocaleFromEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* locale;
    };
    // LC_ALL wins over LANG. The encoding after the dot and the modifier after the at sign are
    // dropped, and the underscore becomes a hyphen. The C locale names no language, so it gives
    // en-US, as does an environment with nothing set.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de-DE"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "fr_FR@euro"}}, "fr-FR"},
        {{{"LANG", "C.UTF-8"}}, "en-US"},
        {{{"LANG", ""}, {"LC_MESSAGES", "hi_IN"}}, "hi-IN"},
        {{}, "en-US"},
    };
    for (const auto& c : cases) {
        DeviceInfo info;
        // The map is copied into the lambda, so the lookup owns its data. A missing variable comes
        // back as nullopt, which keeps it apart from one that is set.
        info.SetEnvironment([env = c.env](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        });
        EXPECT_EQ(info.Locale(), c.locale);
    }
}

}  // namespace
