/*
 * Drives the pause menu's button through real frames of a runtime that loads no project, and
 * checks its label, its icon and what a click does. The fixture builds the scene objects by hand,
 * wires them through their public fields and runs one frame. The click tests then set the mission
 * state, pause, click and read the result at once. Outside a mission a click hides the select
 * button's object; inside one it puts the player on foot and leaves a quit reason, and in both
 * cases the game must be running again.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/ui/MenuInterface.h"
#include "game/ui/RefreshButton.h"
#include "tests/support/IdleMission.h"

using Game::UI::MissionInterface;
using Game::UI::RefreshButton;

namespace {

// Records how it was asked to end before ending as the base does.
struct QuitMission : TestSupport::IdleMission {
    using Mission::FinishMission;
    void FinishMission(bool succeed, bool checkPlayer, bool playEndSound) override {
        ends.push_back({succeed, checkPlayer, playEndSound});
        Mission::FinishMission(succeed, checkPlayer, playEndSound);
    }
    // One entry per call, in the order succeed, checkPlayer, playEndSound, so a mission ended
    // twice would show as a size of 2.
    std::vector<std::array<bool, 3>> ends;
};

// The pause menu's button over a paused game, the mission screen and the on-foot screen's select button.
struct RefreshButtonTest : ::testing::Test {
    // Declared first, so it is built before the pointers below are filled from it. The lambda is
    // called on the spot because a member initialiser takes a single expression.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    MissionInterface* missions = nullptr;
    Game::UI::MenuInterface* menu = nullptr;
    Engine::GameObject* pauseMenu = nullptr;
    Engine::Button* selectAircraft = nullptr;
    RefreshButton* button = nullptr;
    Engine::Text* label = nullptr;
    Engine::Image* icon = nullptr;

    RefreshButtonTest() {
        // This switch is static and outlives the fixture, so the destructor has to turn it back on
        // for later tests.
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("start");
        missions = rt.CreateGameObject("Mission Interface")->AddComponent<MissionInterface>();
        missions->failureReason = rt.CreateGameObject("Failure Reason")->AddComponent<Engine::Text>();
        menu = rt.CreateGameObject("Menu Interface")->AddComponent<Game::UI::MenuInterface>();
        pauseMenu = rt.CreateGameObject("Pause Menu");
        menu->pauseMenu = pauseMenu;
        selectAircraft = rt.CreateGameObject("Select Aircraft")->AddComponent<Engine::Button>();
        rt.CreateGameObject("On Foot")->AddComponent<Game::UI::CharacterControlInterface>()->selectAircraft = selectAircraft;
        Engine::GameObject* go = rt.CreateGameObject("Refresh Button");
        button = go->AddComponent<RefreshButton>();
        label = rt.CreateGameObject("Label")->AddComponent<Engine::Text>();
        label->SetText(RefreshButton::a);
        icon = rt.CreateGameObject("Icon")->AddComponent<Engine::Image>();
        icon->sprite = "refresh.png";
        button->text = label;
        button->img = icon;
        button->refresh = "refresh.png";
        button->exit = "exit.png";
        // Gives the components a first frame, so that a test body can read the label without
        // stepping again.
        rt.Step();
    }
    ~RefreshButtonTest() override { Engine::Log::SetStderrEnabled(true); }

    // An ASSERT in here returns from this helper only; the calling test would go on. The frame
    // also lets the button see a mission flag set just before the call.
    void Pause() {
        menu->PauseGame();
        rt.Step();
        ASSERT_TRUE(pauseMenu->activeSelf());
        ASSERT_EQ(Engine::Time::timeScale(), 0);
    }
    // Called straight after Click with no frame between, so the menu must close and the time scale
    // return to 1 within the click itself.
    void ExpectResumed() {
        EXPECT_FALSE(pauseMenu->activeSelf());
        EXPECT_FALSE(menu->isGamePaused);
        EXPECT_EQ(Engine::Time::timeScale(), 1);
    }
};

TEST_F(RefreshButtonTest, ReadsQuitMissionWithTheExitIconWhileAMissionRuns) {
    EXPECT_EQ(label->text, "Respawn");
    missions->isInMission = true;
    rt.Step();
    EXPECT_TRUE(button->isInMission());
    EXPECT_EQ(label->text, "Quit Mission");
    EXPECT_EQ(icon->sprite, "exit.png");
    missions->isInMission = false;
    rt.Step();
    EXPECT_EQ(label->text, "Respawn");
    EXPECT_EQ(icon->sprite, "refresh.png");
}

TEST_F(RefreshButtonTest, OutsideAMissionItHidesTheSelectButtonAndResumes) {
    Pause();
    button->Click();
    EXPECT_FALSE(selectAircraft->gameObject()->activeSelf());
    // The quit text belongs to the mission path, so an empty reason shows that path was not
    // entered.
    EXPECT_EQ(missions->failureReason->text, "");
    ExpectResumed();
}

// No mission object exists here: the interface's two state fields alone have to send the click
// down the quit path.
TEST_F(RefreshButtonTest, InAMissionItLeavesThePlayerOnFootWithTheQuitReasonAndResumes) {
    missions->isInMission = true;
    missions->ingameState = MissionInterface::INGAME_STATE::MISSION;
    Pause();
    button->Click();
    EXPECT_EQ(missions->ingameState, MissionInterface::INGAME_STATE::ON_FOOT);
    EXPECT_EQ(missions->failureReason->text, "You've quit the mission!");
    EXPECT_TRUE(selectAircraft->gameObject()->activeSelf()) << "the respawn path is not taken";
    ExpectResumed();
}

TEST_F(RefreshButtonTest, InAMissionTheRunningMissionEndsAsFailedWithoutTheLandingTestOrEndSound) {
    auto* mission = rt.CreateGameObject("Mission 1")->AddComponent<QuitMission>();
    missions->isInMission = true;
    missions->ingameState = MissionInterface::INGAME_STATE::MISSION;
    // The new mission gets a frame at normal speed before Pause sets the time scale to 0.
    rt.Step();
    Pause();
    button->Click();
    // Must stop the test when it fails, since the next line reads the first entry.
    ASSERT_EQ(mission->ends.size(), 1u);
    EXPECT_EQ(mission->ends[0], (std::array<bool, 3>{false, false, false}));
    EXPECT_TRUE(mission->finished);
    EXPECT_FALSE(missions->isInMission);
    EXPECT_EQ(missions->ingameState, MissionInterface::INGAME_STATE::ON_FOOT);
    // Set after the end, so the failed screen reads the quit and not a reason the end wrote.
    EXPECT_EQ(missions->failureReason->text, "You've quit the mission!");
    ExpectResumed();
}

}  // namespace
