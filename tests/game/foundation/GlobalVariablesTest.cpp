#include <gtest/gtest.h>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/io/MemorySettingsStore.h"
#include "game/ads/AdMob_Manager.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/GlobalVariablesSlot.h"
#include "game/foundation/SaveData.h"
#include "game/services/PersonalisationManagerInteraction.h"

using Game::Core::GlobalVariables;

namespace {

struct Device {
    const char* name;
    GlobalVariables::DeviceFacts facts;
    bool weak;
    bool veryLow;
};

class WeakDeviceTest : public ::testing::TestWithParam<Device> {};

TEST_P(WeakDeviceTest, Classification) {
    auto result = GlobalVariables::ClassifyDevice(GetParam().facts);
    EXPECT_EQ(result.weak, GetParam().weak) << GetParam().name;
    EXPECT_EQ(result.veryLow, GetParam().veryLow) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, WeakDeviceTest,
    ::testing::Values(Device{"slow_cpu_big_memory", {"Mali-G72", 1700, 4096, 2, true}, true, false},
                      Device{"fast_cpu_small_memory", {"Mali-G72", 2000, 1024, 2, true}, true, false},
                      Device{"unknown_cpu_2gb", {"Mali-G72", 0, 2048, 2, true}, false, false},
                      Device{"cpu_exactly_1800", {"Mali-G72", 1800, 2048, 2, true}, false, false},
                      Device{"adreno_330", {"Adreno (TM) 330", 2300, 3000, 2, true}, true, true},
                      Device{"adreno_530", {"Adreno (TM) 530", 2300, 3000, 2, true}, false, false},
                      Device{"adreno_plain_305", {"adreno 305", 2300, 3000, 2, true}, true, true},
                      Device{"lowest_hardware_tier", {"Mali", 2300, 3000, 0, true}, true, true},
                      Device{"no_instancing", {"Mali", 2300, 3000, 1, false}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct GlobalVariablesTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    GlobalVariables* globals = nullptr;
    AdMob_Manager* ads = nullptr;
    PersonalisationManagerInteraction* consent = nullptr;

    void SetUp() override {
        rt.CreateScene("main");
        rt.project().tags.insert("Clouds");
        globals = rt.CreateGameObject("Globals")->AddComponent<GlobalVariables>();
        ads = rt.CreateGameObject("Ads")->AddComponent<AdMob_Manager>();
        consent = rt.CreateGameObject("Consent")->AddComponent<PersonalisationManagerInteraction>();
        rt.Step();
    }
};

TEST_F(GlobalVariablesTest, FirstFrameCopiesAndClearsTheFirstLaunchFlag) {
    EXPECT_TRUE(globals->isFirstLaunch);
    EXPECT_FALSE(Foundation::SaveData::instance()->isFirstLaunch());
}

TEST_F(GlobalVariablesTest, GameClockFollowsScaledTime) {
    float before = GlobalVariables::time();
    rt.clock().SetTimeScale(2);
    rt.StepFrames(30);
    EXPECT_NEAR(GlobalVariables::time() - before, 1.0f, 1e-3f);
    rt.clock().SetTimeScale(0);
    rt.StepFrames(30);
    EXPECT_NEAR(GlobalVariables::time() - before, 1.0f, 1e-3f);
}

TEST_F(GlobalVariablesTest, InterstitialGate) {
    globals->ShowInterstitialAd();
    EXPECT_TRUE(ads->requests.empty());  // consent has not handed over yet
    EXPECT_EQ(globals->lastIntersTime, -999);
    consent->isContinueToGameCalled = true;
    globals->ShowInterstitialAd();
    ASSERT_EQ(ads->requests.size(), 2u);
    EXPECT_EQ(ads->requests[0], "HideBannerAd(1, false)");
    EXPECT_EQ(ads->requests[1], "ShowInterstitialAd(true, 0)");
    ads->requests.clear();
    rt.StepSeconds(90);
    globals->ShowInterstitialAd();
    EXPECT_TRUE(ads->requests.empty()) << "90 s is not enough";
    rt.StepFrames(6);  // 0.1 s more
    globals->ShowInterstitialAd();
    EXPECT_EQ(ads->requests.size(), 2u);
    ads->requests.clear();
    AdMob_Manager::OnInterstitialAdClosed().Raise();
    ASSERT_EQ(ads->requests.size(), 1u);
    EXPECT_EQ(ads->requests[0], "LoadInterstitialAd(false, true)");
}

TEST_F(GlobalVariablesTest, DelayedInterstitialWaitsItsFrames) {
    consent->isContinueToGameCalled = true;
    globals->ShowInterstitialAdDelayed(4);
    rt.StepFrames(3);
    EXPECT_TRUE(ads->requests.empty());
    rt.Step();
    EXPECT_EQ(ads->requests.size(), 2u);
}

TEST_F(GlobalVariablesTest, LeavingTheGameHidesBothBannersOnlyWhenInGame) {
    globals->SetIsInGame(false);
    EXPECT_TRUE(ads->requests.empty());
    globals->SetIsInGame(true);
    EXPECT_TRUE(ads->requests.empty());
    globals->SetIsInGame(true);
    EXPECT_EQ(ads->requests, (std::vector<std::string>{"HideBannerAd(0, false)", "HideBannerAd(1, false)"}));
}

TEST_F(GlobalVariablesTest, BottomBannerShowsUnlessTheConsentScreenIsUp) {
    globals->ShowBottomBanner();
    consent->isInPersonalizationScreen = true;
    globals->ShowBottomBanner();
    EXPECT_EQ(ads->requests, (std::vector<std::string>{"LoadBannerAd(1, 1, true, 0)", "LoadBannerAd(1, 1, false, 0)"}));
}

TEST_F(GlobalVariablesTest, CloudsAreLookedUpOnceWhileTheyLive) {
    Engine::GameObject* clouds = rt.CreateGameObject("Clouds");
    clouds->SetTag("Clouds");
    EXPECT_EQ(globals->cloudsLowerLayer(), clouds);
    clouds->SetTag("Untagged");
    EXPECT_EQ(globals->cloudsLowerLayer(), clouds);  // remembered, not searched again
    Engine::Object::DestroyImmediate(clouds);
    EXPECT_EQ(globals->cloudsLowerLayer(), nullptr);
}

TEST_F(GlobalVariablesTest, AbsentAdsManagerMakesThePolicyDoNothing) {
    Engine::Object::DestroyImmediate(ads->gameObject());
    consent->isContinueToGameCalled = true;
    globals->ShowBottomBanner();
    globals->ShowInterstitialAd();
    globals->SetIsInGame(true);
    globals->SetIsInGame(false);
    SUCCEED();
}

}  // namespace

namespace {

// Objects of other scenes reach the global state through a slot on themselves, for as long as they exist.
TEST_F(GlobalVariablesTest, SlotsFillTheirFieldWhileTheirObjectExists) {
    auto slot = [&](const char* name, const char* field) {
        Engine::GameObject* go = rt.CreateGameObject(name);
        go->SetActive(false);
        auto* s = go->AddComponent<Foundation::GlobalVariablesSlot>();
        s->field = field;
        s->component = s;
        go->SetActive(true);
        return s;
    };
    auto* pointer = slot("Pointer", "firstMissionPointer");
    auto* marker = slot("Map Marker", "deliveryAgencyMapMarker");
    auto* prompt = slot("Prompt", "newAirplanePrompt");
    auto* menu = slot("Menu Canvas", "canvases");
    auto* game = slot("Game Canvas", "canvases");
    EXPECT_EQ(globals->firstMissionPointer.Get(), pointer->gameObject());
    EXPECT_EQ(globals->deliveryAgencyMapMarker.Get(), marker->gameObject());
    EXPECT_EQ(globals->newAirplanePrompt.Get(), prompt);
    ASSERT_EQ(globals->canvases.size(), 2u);
    // A newer pointer takes the place; the old one's end leaves it alone.
    auto* newer = slot("Newer Pointer", "firstMissionPointer");
    rt.DestroyImmediate(pointer->gameObject());
    EXPECT_EQ(globals->firstMissionPointer.Get(), newer->gameObject());
    for (auto* s : {newer, marker, prompt, menu}) rt.DestroyImmediate(s->gameObject());
    EXPECT_FALSE(globals->firstMissionPointer);
    EXPECT_FALSE(globals->deliveryAgencyMapMarker);
    EXPECT_FALSE(globals->newAirplanePrompt);
    ASSERT_EQ(globals->canvases.size(), 1u);
    EXPECT_EQ(globals->canvases[0].Get(), game->gameObject());
}

}  // namespace
