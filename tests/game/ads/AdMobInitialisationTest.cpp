/*
 * Checks how the manager starts the advert SDK and where test mode and the test device id come
 * from. The fixture makes analytics ready, adds the manager and steps one frame; a test then sets
 * flags or scripts the SDK's answer, calls InitializeAdMob, and reads the SDK's call record, the
 * manager's flags and the log. The two tests without the fixture build a new runtime for each
 * case, because settings, device profile and Java answers are put in place before the component is
 * added.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "engine/io/MemorySettingsStore.h"
#include "game/ads/AdMob_Manager.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/bridge/JavaVm.h"
#include "tests/support/ReadyAnalytics.h"

using Sdk::Ads::AdapterState;
using Sdk::Ads::MobileAds;

namespace {

// The member order matters: sdk refers into rt, so rt has to be built first. The sink is installed
// before SetUp adds the manager, so messages from its creation are captured too.
struct AdMobInitialisationTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    MobileAds& sdk = rt.System<MobileAds>();
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    AdMob_Manager* ads = nullptr;

    void SetUp() override {
        rt.CreateScene("start");
        TestSupport::MakeFirebaseReady(rt);
        ads = rt.CreateGameObject("Ads")->AddComponent<AdMob_Manager>();
        rt.Step();
    }
    // Keeps the order of sending, so comparing the whole list checks the sequence of the timing
    // events as well as their presence.
    std::vector<std::string> Timings() const {
        std::vector<std::string> out;
        for (const auto& sent : TestSupport::AnalyticsSent(rt))
            if (sent.name == "admob_ttl") out.push_back(sent.parameter);
        return out;
    }
};

TEST_F(AdMobInitialisationTest, StartsTheSdkOnceAndBecomesReadyAfterTheAdapters) {
    sdk.script.init.adapters = {{"Slow", AdapterState::NotReady, "Timeout", -1}, {"Quick"}};
    int ready = 0;
    AdMob_Manager::OnAdMobReady().Subscribe([&] { ++ready; });
    ads->InitializeAdMob();
    EXPECT_TRUE(ads->hasAdMobInitializeBeenCalled);
    // Comparing the whole list fixes the order too: the request configuration has to be in place
    // before Initialize.
    EXPECT_EQ(sdk.Records().Calls("ads"),
              (std::vector<std::string>{"SetRaiseAdEventsOnMainThread", "SetiOSAppPauseOnBackground",
                                        "SetRequestConfiguration", "Initialize"}));
    EXPECT_TRUE(sdk.GetRequestConfiguration().testDeviceIds.empty());
    EXPECT_EQ(sdk.GetRequestConfiguration().tagForChildDirectedTreatment, Sdk::Ads::Tag::False);
    // The frames add up to 3 + 4 + 3 = 10: init_partial is out by the third, the manager is still
    // waiting after the seventh, and it is ready by the tenth.
    rt.StepFrames(3);
    EXPECT_EQ(Timings(), std::vector<std::string>{"init_partial"});
    EXPECT_FALSE(ads->isAdMobInitialized);
    // The slow adapter is waited for five frames, the quick one not at all, then one more frame.
    rt.StepFrames(4);
    EXPECT_FALSE(ads->isAdMobInitialized);
    rt.StepFrames(3);
    EXPECT_TRUE(ads->isAdMobInitialized);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Waited 5 frames but Slow never became ready.."));
    rt.Step();
    EXPECT_EQ(Timings(), (std::vector<std::string>{"init_partial", "init_full"}));
    EXPECT_EQ(sdk.InitializeCount(), 1);
}

TEST_F(AdMobInitialisationTest, NoStatusSkipsTheAdapterWait) {
    sdk.script.init.nullStatus = true;
    ads->InitializeAdMob();
    // Four frames are enough here, whereas with an adapter that is not ready the manager is still
    // waiting after seven.
    rt.StepFrames(4);
    EXPECT_TRUE(ads->isAdMobInitialized);
}

TEST_F(AdMobInitialisationTest, DisabledAdsLeaveTheSdkAlone) {
    // The switch is looked at before anything else: the flag for the call stays false and the
    // SDK's record stays empty.
    ads->enableAdMob = false;
    ads->InitializeAdMob();
    EXPECT_FALSE(ads->hasAdMobInitializeBeenCalled);
    EXPECT_TRUE(sink->Contains("AdMob is not enabled, no adverts will be triggered!"));
    EXPECT_TRUE(sdk.Records().Calls("ads").empty());
}

TEST_F(AdMobInitialisationTest, TestModeAndChildDirectedTags) {
    ads->enableTestMode = true;
    // This one flag drives both tags checked below, child-directed treatment and under age of
    // consent.
    ads->platformAdData.AndroidAdData.tagForChildDirectedTreatment = true;
    EXPECT_TRUE(ads->IsTaggedForChildDirectedTreatment());
    ads->InitializeAdMob();
    // The second entry is the device's own id. It could not be obtained in this run, so it stays
    // in the list as an empty string and the reason is logged as an error.
    EXPECT_EQ(sdk.GetRequestConfiguration().testDeviceIds, (std::vector<std::string>{"SIMULATOR", ""}));
    EXPECT_EQ(sdk.GetRequestConfiguration().tagForChildDirectedTreatment, Sdk::Ads::Tag::True);
    EXPECT_EQ(sdk.GetRequestConfiguration().tagForUnderAgeOfConsent, Sdk::Ads::Tag::True);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Failed to get admob device test id: "));
}

TEST(AdMobTestModeTest, StoredSettingOrTesterDeviceTurnsItOn) {
    struct Case {
        int stored;
        const char* deviceName;
        bool testMode;
    };
    // Either source is enough by itself: stored 1 with an ordinary name turns test mode on, and so
    // does the third device name with stored 0.
    for (const Case& c : {Case{0, "Pixel", false}, Case{1, "Pixel", true}, Case{0, "qa-d4azavedozu-7", true}}) {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        auto settings = std::make_unique<Engine::MemorySettingsStore>();
        settings->SetInt("admob_test_mode", c.stored);
        o.settings = std::move(settings);
        Engine::Runtime rt{std::move(o)};
        Engine::DeviceProfile profile;
        profile.deviceName = c.deviceName;
        rt.device().ApplyProfile(profile);
        rt.CreateScene("start");
        auto* ads = rt.CreateGameObject("Ads")->AddComponent<AdMob_Manager>();
        // Read straight after AddComponent with no frame step, so the settings store and the
        // profile must both be in place before the component is added. Debug logging follows test
        // mode.
        EXPECT_EQ(ads->enableTestMode, c.testMode) << c.deviceName << " " << c.stored;
        EXPECT_EQ(ads->debugLogging, c.testMode);
    }
}

// The device's Android id through the Java side, hashed as the SDK expects its test ids.
TEST(AdMobTestDeviceIdTest, FromTheJavaSideOrEmptyWithTheReason) {
    // javaError makes the Java lookup fail. An empty error means that no failure line may appear
    // in the log.
    struct Case {
        const char* name;
        Engine::DevicePlatform platform;
        std::optional<std::string> javaError;
        std::string id;
        std::string error;
    };
    for (const Case& c : {Case{"android", Engine::DevicePlatform::Android, std::nullopt,
                               "900150983CD24FB0D6963F7D28E17F72", ""},
                          Case{"java_throws", Engine::DevicePlatform::Android, "java.lang.SecurityException: denied", "",
                               "Failed to get admob device test id: java.lang.SecurityException: denied"},
                          Case{"desktop", Engine::DevicePlatform::Desktop, std::nullopt, "",
                               "Failed to get admob device test id: no Java side on this platform"}}) {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        Engine::Runtime rt{std::move(o)};
        Engine::DeviceProfile profile;
        profile.platform = c.platform;
        rt.device().ApplyProfile(profile);
        auto& java = rt.System<Sdk::Bridge::JavaVm>();
        // The id expected in the first case belongs to this value, so the two have to change
        // together. The desktop case gets it as well and must still return an empty id.
        java.script.androidId = "abc";
        java.script.androidIdError = c.javaError;
        auto sink = std::make_shared<Engine::CapturingLogSink>();
        Engine::Log::SinkHandle handle{sink};
        rt.CreateScene("start");
        auto* ads = rt.CreateGameObject("Ads")->AddComponent<AdMob_Manager>();
        EXPECT_EQ(ads->GetTestDeviceId(), c.id) << c.name;
        if (c.error.empty()) {
            // Looks for the common start of the message only, so a failure for whatever reason
            // would be noticed.
            EXPECT_FALSE(sink->Contains(Engine::LogLevel::Error, "Failed to get admob device test id")) << c.name;
        } else {
            EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, c.error)) << c.name;
        }
    }
}

}  // namespace
