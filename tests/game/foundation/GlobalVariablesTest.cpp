/*
 * Checks the rules kept by GlobalVariables: how a device is classed, how the game clock runs, when
 * ads may show and how objects enter themselves in its fields. The device table needs no runtime.
 * The other tests share a fixture with a consent object and an ads manager, set the consent flags
 * by hand and mostly read the manager's wanted-visible flags to see what was requested.
 */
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
#include "tests/support/AdsSetup.h"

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

// Rows sit around the limits: a CPU figure of 1700 is weak and 1800 is not, 1024 of memory is weak
// and 2048 is not, and a CPU figure of 0 counts as unknown, not slow. Adreno 330 and 305 are very
// low with or without "(TM)" and a capital, but 530 is not. Tier 0 or missing instancing is enough
// alone for very low, which in each row comes with weak.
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
        consent = rt.CreateGameObject("Consent")->AddComponent<PersonalisationManagerInteraction>();
        ads = TestSupport::MakeAdsManager(rt);
    }
};

// The component keeps true while the save already says false. No frame is stepped here, so the
// copy is done by the end of SetUp.
TEST_F(GlobalVariablesTest, FirstFrameCopiesAndClearsTheFirstLaunchFlag) {
    EXPECT_TRUE(globals->isFirstLaunch);
    EXPECT_FALSE(Foundation::SaveData::instance()->isFirstLaunch());
}

// Thirty frames of 1/60 s at scale 2 make 1.0 s of game time. At scale 0 thirty more add nothing,
// so the same difference is expected again.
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
    ASSERT_TRUE(TestSupport::InitialiseAds(rt, *ads));
    rt.StepFrames(3);
    ads->useInterstitialWaitScreen = false;
    // The ads manager shows slot 0 (its wish stays set while it shows) and hides the centre banner.
    auto asked = [&] {
        bool shown = ads->intWantedVisible[0];
        // The wish would otherwise stay set and answer for the next request too, so it is
        // cancelled once read.
        ads->CancelInterstitialAd(0);
        return shown;
    };
    globals->ShowInterstitialAd();
    EXPECT_FALSE(asked()) << "consent has not handed over yet";
    // A refused request must not count as a showing: lastIntersTime keeps its start value, so the
    // request made after consent is not held back.
    EXPECT_EQ(globals->lastIntersTime, -999);
    consent->isContinueToGameCalled = true;
    ads->bannerWantedVisible[1] = true;
    globals->ShowInterstitialAd();
    EXPECT_FALSE(ads->bannerWantedVisible[1]);
    EXPECT_TRUE(asked());
    // The wait must be longer than 90 s. The request at 90 is refused without restarting the wait,
    // and six frames of 1/60 s bring it to 90.1.
    rt.StepSeconds(90);
    globals->ShowInterstitialAd();
    EXPECT_FALSE(asked()) << "90 s is not enough";
    rt.StepFrames(6);  // 0.1 s more
    globals->ShowInterstitialAd();
    EXPECT_TRUE(asked());
    // A closed interstitial is loaded again.
    ads->DestroyInterstitialAd(0);
    rt.Step();
    // Loading must be false at this point, so that the flag seen after the event comes from the
    // close listener.
    ASSERT_FALSE(ads->intIsLoading[0]);
    AdMob_Manager::OnInterstitialAdClosed().Raise();
    EXPECT_TRUE(ads->intIsLoading[0]);
}

TEST_F(GlobalVariablesTest, TheReloadAfterACloseEndsWithGlobalVariables) {
    consent->isContinueToGameCalled = true;
    globals->ShowInterstitialAd();
    // The event is reached through a static call and outlives the component, so the listener has
    // to go when the component is destroyed.
    EXPECT_EQ(AdMob_Manager::OnInterstitialAdClosed().ListenerCount(), 1u);
    Engine::Object::DestroyImmediate(globals->gameObject());
    EXPECT_EQ(AdMob_Manager::OnInterstitialAdClosed().ListenerCount(), 0u);
}

TEST_F(GlobalVariablesTest, DelayedInterstitialWaitsItsFrames) {
    ASSERT_TRUE(TestSupport::InitialiseAds(rt, *ads));
    consent->isContinueToGameCalled = true;
    globals->ShowInterstitialAdDelayed(4);
    rt.StepFrames(3);
    EXPECT_EQ(globals->lastIntersTime, -999);
    rt.Step();
    EXPECT_NE(globals->lastIntersTime, -999);
    EXPECT_TRUE(ads->intWantedVisible[0]);
}

TEST_F(GlobalVariablesTest, LeavingTheGameHidesBothBannersOnlyWhenInGame) {
    ads->bannerWantedVisible = {true, true};
    globals->SetIsInGame(false);
    // The hide depends on the state before the call, not on the argument: true after false keeps
    // both banners, true after true clears both.
    globals->SetIsInGame(true);
    EXPECT_EQ(ads->bannerWantedVisible, (std::vector<bool>{true, true}));
    globals->SetIsInGame(true);
    EXPECT_EQ(ads->bannerWantedVisible, (std::vector<bool>{false, false}));
}

TEST_F(GlobalVariablesTest, BottomBannerShowsUnlessTheConsentScreenIsUp) {
    // Before the ads manager is ready a request shapes the smart banner's preload.
    globals->ShowBottomBanner();
    EXPECT_TRUE(ads->bannerWantedVisible[0]);
    EXPECT_EQ(ads->preloadBannerPosition[0], AdMob_Manager::AdPosition::Bottom);
    EXPECT_EQ(ads->preloadBannerType[0], AdMob_Manager::BannerSizeType::SMARTBANNER);
    consent->isInPersonalizationScreen = true;
    globals->ShowBottomBanner();
    // With the consent screen up the request is not just ignored: it clears the wish left by the
    // earlier call.
    EXPECT_FALSE(ads->bannerWantedVisible[0]);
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
    // Consent is given so that the interstitial request is not stopped at that gate before the
    // missing manager matters. The test passes by returning from each call.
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
        // The object stays inactive until its field and component are set, because the slot takes
        // effect on activation and would otherwise do so with neither filled in.
        go->SetActive(false);
        auto* s = go->AddComponent<Foundation::GlobalVariablesSlot>();
        s->field = field;
        // The slot offers itself as the component, which is what newAirplanePrompt ends up
        // holding. The pointer, the marker and the canvases hold the game object instead.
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
    // The game canvas is left out, so the list must lose just the menu entry while the single
    // fields become empty.
    for (auto* s : {newer, marker, prompt, menu}) rt.DestroyImmediate(s->gameObject());
    EXPECT_FALSE(globals->firstMissionPointer);
    EXPECT_FALSE(globals->deliveryAgencyMapMarker);
    EXPECT_FALSE(globals->newAirplanePrompt);
    ASSERT_EQ(globals->canvases.size(), 1u);
    EXPECT_EQ(globals->canvases[0].Get(), game->gameObject());
}

}  // namespace
