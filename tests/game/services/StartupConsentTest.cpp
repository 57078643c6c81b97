/*
 * Runs the authored first scene under a simulated device profile and steps frames until the main
 * menu object is active in the hierarchy. Start must come first in a test, since it creates the
 * runtime that the rest reads. One case compares the order of consent and ads calls in the SDK
 * log; the other withholds the consent answer and checks the menu against the runtime clock.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "game/services/PersonalisationManagerInteraction.h"
#include "game/ui/MenuInterface.h"
#include "sdk/SdkLog.h"

namespace {

// The first scene as authored, run with a device profile.
struct StartupConsentTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> rt;

    void Start(const char* profileJson) {
        Engine::Log::SetStderrEnabled(false);
        rt = std::make_unique<Engine::Runtime>();
        auto profile = Engine::DeviceProfile::FromText(profileJson);
        ASSERT_TRUE(profile.Ok()) << profile.error;
        // Applied before LoadScene so that scene start-up already sees this device.
        rt->device().ApplyProfile(*profile.profile);
        rt->LoadScene(0);
    }
    void TearDown() override {
        // The runtime goes first, so whatever it logs while shutting down still stays off stderr.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    bool MenuShown() {
        auto* menu = Game::UI::MenuInterface::FindInstance();
        return menu != nullptr && menu->mainMenu && menu->mainMenu->activeInHierarchy();
    }
};

TEST_F(StartupConsentTest, QuickAnswerReachesTheMainMenuAndStartsTheAds) {
    Start(R"({})");
    ASSERT_TRUE(rt->StepUntil([&] { return MenuShown(); }, 60));
    auto* interaction = PersonalisationManagerInteraction::FindInstance();
    ASSERT_NE(interaction, nullptr);
    EXPECT_TRUE(interaction->isContinueToGameCalled);
    auto* cover = Game::UI::MenuInterface::FindInstance()->gameLoading.Get();
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->activeInHierarchy());
    rt->StepFrames(5);
    std::vector<std::string> calls;
    // Keeps just the starts and ends of these calls, in log order, so other SDK traffic cannot
    // disturb the comparison.
    for (const auto& r : rt->System<Sdk::SdkLog>().Records())
        if (r.call == "Update" || r.call == "Update.done" || r.call == "Initialize" || r.call == "Initialize.done")
            calls.push_back(r.sdk + " " + r.call);
    EXPECT_EQ(calls, (std::vector<std::string>{"consent Update", "consent Update", "consent Update.done",
                                               "consent Update.done", "ads Initialize", "ads Initialize.done"}));
}

TEST_F(StartupConsentTest, SilentPlatformStillReachesTheMainMenuAfterTenSeconds) {
    Start(R"({"platform": "android", "consent": {"status": "required", "update": {"delay": "never"}}})");
    // Just short of the ten seconds, so a menu here would mean the wait was cut short.
    rt->StepSeconds(9.9);
    EXPECT_FALSE(MenuShown());
    ASSERT_TRUE(rt->StepUntil([&] { return MenuShown(); }, 60));
    EXPECT_GE(rt->clock().realtimeSinceStartup(), 10.0);
}

}  // namespace
