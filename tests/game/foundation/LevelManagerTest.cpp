/*
 * Runs the scene loading chain against a small project written to disk, from the menu through free
 * play, missions and the way home. StartChain adds the share of progress that comes from elsewhere
 * and activates the game; the tests then step frames until progress is full, and only after that
 * enter the game, start a mission or go home. Results are read from the manager's flags, from the
 * loaded scenes by build index, and from the loading labels, which the tests pick out of the
 * captured log.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Finds.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "tests/support/ProjectFolder.h"

using Foundation::LevelManager;

namespace {

// A small project: the menu scene, the four game scenes and two mission-index scenes.
struct LevelManagerTest : ::testing::Test {
    TestSupport::ProjectFolder project;
    std::unique_ptr<Engine::Runtime> rt;
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    LevelManager* level = nullptr;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        // Indices 5 and 6 share one scene file and differ only in name, which is what the check on
        // unloading mission scenes depends on.
        project.Write("build.json", R"({"scenes": [)" + TestSupport::ProjectFolder::LevelFlowSceneList() + R"(,
            {"index": 5, "name": "Mission 1", "path": "mission1.json"},
            {"index": 6, "name": "Cutscene", "path": "mission1.json"}]})");
        // Has to come before the core.json write below, so that the core scene with the button is
        // the one left on disk.
        project.WriteLevelFlowScenes();
        // Here the core scene also holds the mission screen with its continue button.
        project.Write("core.json", R"({"objects": [{"name": "S_Core"},
            {"id": "continue", "name": "Continue", "components": [{"type": "Engine.Button"}]},
            {"name": "Mission Interface", "components": [{"type": "Game.UI.MissionInterface",
                "fields": {"_continue": {"ref": "continue", "type": "Engine.Button"}}}]}]})");
        project.Write("mission1.json", R"({"objects": [{"name": "Mission Root"}]})");
        rt = project.Start();
        rt->Step();
        // Fetched only after the project has started and run a frame.
        level = LevelManager::Instance();
    }
    void TearDown() override {
        // The runtime goes first, while stderr is still off, so that messages from its shutdown
        // stay out of the test output.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    // The props loader's share comes first; then the chain.
    void StartChain() {
        // Each of the four scenes adds 0.2, so without this share the bar would end at 0.8 and
        // waits for 0.999 would run out. They wait for 0.999 and not 1 because sums of 0.2f are
        // inexact.
        level->progress += 0.2f;
        level->ActivateGame(true);
    }
    bool Ready() { return sink->Contains("Loading label: Ready!"); }
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        // The prefix "Loading label: " is 15 characters long, so substr(15) leaves just the text.
        // Records keep their order, and so do the labels.
        for (auto& r : sink->Records())
            if (r.text.rfind("Loading label: ", 0) == 0) labels.push_back(r.text.substr(15));
        return labels;
    }
};

TEST_F(LevelManagerTest, ChainLoadsTheFourScenesInOrderWithLabelsAndProgress) {
    EXPECT_FLOAT_EQ(level->progress, 0);
    StartChain();
    EXPECT_TRUE(level->isGameActivated);
    ASSERT_TRUE(rt->StepUntil([&] { return level->isGameReady() && level->progress >= 0.999f; }, 60));
    // Comparing the whole list also rules out repeated or extra labels. From the environment on,
    // the number rises by one share of 0.2 per scene.
    EXPECT_EQ(Labels(), (std::vector<std::string>{
                            "Loading.. (preparing) (progress 0.00)", "Loading.. (environment) (progress 0.20)",
                            "Loading.. (core) (progress 0.40)", "Loading.. (missions) (progress 0.60)",
                            "Loading.. (aircrafts) (progress 0.80)", "Loading.. (almost done) (progress 1.00)"}));
    for (int index = 0; index <= 4; ++index) EXPECT_TRUE(rt->IsSceneLoaded(index)) << index;
}

TEST_F(LevelManagerTest, PlayBeforeLoadingEndsEntersOnceWhenTheChainCompletes) {
    StartChain();
    rt->Step();
    // During loading a call only records the wish to enter; entry itself waits for the chain. The
    // second call must not queue a second entry.
    level->EnterGame();
    level->EnterGame();
    EXPECT_TRUE(level->wantsToEnterGame);
    EXPECT_FALSE(level->GetHasEnteredGame());
    ASSERT_TRUE(rt->StepUntil([&] { return Ready(); }, 200));
    EXPECT_TRUE(level->hasEnteredGameEver);
    EXPECT_FALSE(level->isLoadingActive);
    // Leaves two seconds for a second entry to show up before the "Ready!" labels are counted.
    rt->StepFrames(120);
    size_t readies = 0;
    for (auto& l : Labels()) readies += l.rfind("Ready!", 0) == 0;
    EXPECT_EQ(readies, 1u);
}

TEST_F(LevelManagerTest, FirstEntryWithoutTimeCycleWaitsHalfASecond) {
    StartChain();
    ASSERT_TRUE(rt->StepUntil([&] { return level->progress >= 0.999f; }, 60));
    level->EnterGame();
    int frames = 0;
    // The cap of 600 frames ends the loop if the label never comes; the frame count then fails the
    // check below.
    while (!Ready() && frames < 600) {
        rt->Step();
        ++frames;
    }
    // Two frames for the bar check, then 0.5 s at 60 frames a second.
    EXPECT_NEAR(frames, 32, 2);
}

TEST_F(LevelManagerTest, FirstEntryWithTimeCycleWaitsOneAndAHalfSeconds) {
    auto* cycle = rt->CreateGameObject("Sky")->AddComponent<Foundation::TimeCycle>();
    // Set so that the last check can see the entry start the time again.
    cycle->isTimeStopped = true;
    StartChain();
    ASSERT_TRUE(rt->StepUntil([&] { return level->progress >= 0.999f; }, 60));
    level->EnterGame();
    int frames = 0;
    while (!Ready() && frames < 600) {
        rt->Step();
        ++frames;
    }
    // 1.5 seconds at 60 frames a second are 90 frames, plus the same two for the bar check.
    EXPECT_NEAR(frames, 92, 2);
    EXPECT_FALSE(cycle->isTimeStopped);
}

TEST_F(LevelManagerTest, GoHomeReloadsMissionsAndAircraftsFromTwoTenths) {
    StartChain();
    ASSERT_TRUE(rt->StepUntil([&] { return level->progress >= 0.999f; }, 60));
    level->EnterGame();
    ASSERT_TRUE(rt->StepUntil([&] { return Ready(); }, 200));
    // Without this, Ready() would find the label of the first entry and Labels().front() would be
    // the first label of the original chain.
    sink->Clear();
    Engine::Scene* oldMissions = rt->GetSceneByBuildIndex(3);
    level->GoHome();
    // The base 0.2 plus 0.2 each for environment and core, which stay loaded, makes 0.6 before any
    // frame has run. Missions and aircrafts add the rest.
    EXPECT_NEAR(level->progress, 0.6f, 1e-5f);  // environment and core are counted at once
    ASSERT_TRUE(rt->StepUntil([&] { return level->progress >= 0.999f && level->isGameReady(); }, 60));
    EXPECT_NE(rt->GetSceneByBuildIndex(3), oldMissions);
    EXPECT_EQ(Labels().front(), "Loading.. (environment) (progress 0.20)");
    level->EnterGame();
    ASSERT_TRUE(rt->StepUntil([&] { return Ready(); }, 200));
    // A different pointer alone does not show that the old missions scene is gone, so the scenes
    // with index 3 are counted as well.
    int loadedTwice = 0;
    for (int i = 0; i < rt->sceneCount(); ++i) loadedTwice += rt->GetSceneAt(i)->buildIndex() == 3;
    EXPECT_EQ(loadedTwice, 1);
}

TEST_F(LevelManagerTest, LoadCoreNeverLoadsTwice) {
    StartChain();
    ASSERT_TRUE(rt->StepUntil([&] { return level->progress >= 0.999f; }, 60));
    auto first = level->LoadCore(true);
    EXPECT_TRUE(first->isDone());
    // Asking again hands back the same finished operation instead of starting a new load, so
    // callers can wait on it either way.
    EXPECT_EQ(level->LoadCore(true), first);
    rt->StepFrames(3);
    int cores = 0;
    for (int i = 0; i < rt->sceneCount(); ++i) cores += rt->GetSceneAt(i)->buildIndex() == 2;
    EXPECT_EQ(cores, 1);
}

TEST_F(LevelManagerTest, StartMissionSwapsScenesAndUnloadMissionOnlyTakesMissionScenes) {
    StartChain();
    ASSERT_TRUE(rt->StepUntil([&] { return level->progress >= 0.999f; }, 60));
    Game::Core::MissionData data;
    // Mission 1 is the scene at build index 5.
    data._id = 1;
    int loadedNotices = 0;
    level->OnMissionLoaded.Subscribe([&] { ++loadedNotices; });
    level->StartMission(&data);
    EXPECT_FALSE(rt->IsSceneLoaded(5));  // immediate loads complete at the next frame
    rt->Step();
    EXPECT_TRUE(rt->IsSceneLoaded(5));
    // The routine's one-frame wait ends in the frame whose scene step loaded the mission.
    EXPECT_EQ(loadedNotices, 1);
    // Further frames must not repeat the notice, and by then the free-play scenes at 3 and 4 have
    // made way.
    rt->StepFrames(3);
    EXPECT_EQ(loadedNotices, 1);
    EXPECT_FALSE(rt->IsSceneLoaded(3));
    EXPECT_FALSE(rt->IsSceneLoaded(4));
    level->UnloadMission();
    rt->StepFrames(2);
    EXPECT_FALSE(rt->IsSceneLoaded(5));

    level->missionId = 6;  // a scene at a mission index whose name lacks "Mission"
    Engine::SceneManager::LoadScene(6);
    rt->Step();
    level->UnloadMission();
    rt->StepFrames(2);
    EXPECT_TRUE(rt->IsSceneLoaded(6));
}

TEST_F(LevelManagerTest, ContinueAfterAMissionUnloadsItOnceTheCoreSceneHasBound) {
    StartChain();
    ASSERT_TRUE(rt->StepUntil([&] { return level->progress >= 0.999f && level->isGameReady(); }, 60));
    ASSERT_EQ(Engine::FindObjectsOfType<Game::UI::MissionInterface>().size(), 1u) << "the core scene's, no other";
    Engine::Button* proceed = Game::UI::MissionInterface::FindInstance()->_continue.Get();
    ASSERT_NE(proceed, nullptr);
    Game::Core::MissionData data;
    data._id = 1;
    level->StartMission(&data);
    rt->StepFrames(2);
    ASSERT_TRUE(rt->IsSceneLoaded(5));
    ASSERT_FALSE(rt->IsSceneLoaded(3));
    // The mission's end brings the free-play scenes back while its finish screen shows.
    level->LoadAircrafts(true);
    level->LoadMissions(true);
    rt->StepFrames(2);
    proceed->Press();
    rt->StepFrames(2);
    EXPECT_FALSE(rt->IsSceneLoaded(5));
    EXPECT_TRUE(rt->IsSceneLoaded(3));
    EXPECT_TRUE(rt->IsSceneLoaded(4));

    // A return to the main menu passes the core step again without binding twice.
    size_t listeners = proceed->onClick.ListenerCount();
    level->GoHome();
    ASSERT_TRUE(rt->StepUntil([&] { return level->progress >= 0.999f && level->isGameReady(); }, 60));
    // A second binding would run the unload twice for a single press.
    EXPECT_EQ(proceed->onClick.ListenerCount(), listeners);
}

TEST_F(LevelManagerTest, UnloadMissionWithCallbackWithoutMissionSceneDoesNothing) {
    bool called = false;
    // The index is a mission's, but no scene with it is loaded, so the callback is dropped and
    // only a log line remains.
    level->missionId = 5;
    level->UnloadMission([&] { called = true; });
    rt->StepFrames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(sink->Contains("nothing to unload"));
}

}  // namespace
