/*
 * Presses the buttons of the mission screen and checks which panels show, where the pilot ends up
 * and whether the mission scene stays loaded. SetUp writes a small project to disk and starts it
 * with the level manager in the menu scene. A test then calls LoadScreen, which fills `screen`;
 * EnterMission adds the mission scene, and ShowFailure brings up the panel whose buttons are
 * pressed. ShowFailure must come after LoadScreen because it uses `screen`. The badge test needs
 * only the runtime and the save data.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "game/missions/MissionUIMarker.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/PlayerLocationManager.h"
#include "tests/support/IdleMission.h"
#include "tests/support/ProjectFolder.h"

using Game::UI::MissionInterface;
using Game::UI::MissionUIMarker;

namespace {

// The menu scene with the level flow, a mission scene at index 5, and the mission screen built from
// a scene file the way the core scene authors it.
struct MissionInterfaceTest : ::testing::Test {
    // Declared first and therefore destroyed last, so the project folder outlives the runtime
    // started from it.
    TestSupport::ProjectFolder project;
    std::unique_ptr<Engine::Runtime> rt;
    Foundation::LevelManager* level = nullptr;
    MissionInterface* screen = nullptr;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        project.Write("build.json", R"({"scenes": [
            {"index": 0, "name": "menu", "path": "menu.json"},
            {"index": 5, "name": "Mission 1", "path": "mission1.json"}]})");
        project.Write("menu.json",
                      R"({"objects": [{"name": "Level", "components": [{"type": "Foundation.LevelManager"}]}]})");
        // The type name is taken from the class, so the scene text follows if that name changes.
        project.Write("mission1.json", std::string(R"({"objects": [{"name": "Mission Root", "components": [{"type": ")") +
                                           TestSupport::IdleMission::TypeName() + R"("}]}]})");
        rt = project.Start();
        // The menu scene gets a frame before its level manager is looked up.
        rt->Step();
        level = Foundation::LevelManager::Instance();
    }
    void TearDown() override {
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    void LoadScreen() {
        // Objects and components have separate ids: "continueObj" is the object that "parent" and
        // menu references use, "continue" is the button on it that the screen's field needs.
        // References may name objects that come later in the list.
        rt->LoadSceneFromJson(Engine::JsonValue::parse(R"({"objects": [
            {"id": "root", "name": "Mission Screen"},
            {"name": "Mission Interface", "components": [{"type": "Game.UI.MissionInterface",
              "fields": {"_interface": {"ref": "root"}, "missionFinish": {"ref": "finish"},
                         "missionFailed": {"ref": "failed"}, "_continue": {"ref": "continue"},
                         "replay": {"ref": "replay"}, "retry": {"ref": "retry"}, "skip": {"ref": "skip"},
                         "cancel": {"ref": "cancel"}}}]},
            {"id": "finish", "name": "Finish", "parent": "root"},
            {"id": "continueObj", "name": "Continue", "parent": "finish",
             "components": [{"type": "Engine.Button", "id": "continue"}]},
            {"id": "replayObj", "name": "Replay", "parent": "finish",
             "components": [{"type": "Engine.Button", "id": "replay"}]},
            {"id": "failed", "name": "Failed", "parent": "root"},
            {"id": "retryObj", "name": "Retry", "parent": "failed", "components": [{"type": "Engine.Button", "id": "retry"}]},
            {"id": "skipObj", "name": "Skip", "parent": "failed", "components": [{"type": "Engine.Button", "id": "skip"}]},
            {"id": "cancelObj", "name": "Cancel", "parent": "failed", "components": [{"type": "Engine.Button", "id": "cancel"}]},
            {"id": "menuObj", "name": "Mission Menu",
             "components": [{"type": "Game.UI.CharacterControlInterface", "fields": {"missionMenu": {"ref": "menuObj"}}}]}
        ]})"), "screen");
        // The first frame hides the root and both result panels, so tests have to show what they
        // want to press.
        rt->Step();
        screen = MissionInterface::FindInstance();
        ASSERT_NE(screen, nullptr);
    }
    Engine::GameObject* Obj(const Engine::Ref<Engine::GameObject>& r) { return r.Get(); }
    Engine::Button* Button(const Engine::Ref<Engine::Button>& r) { return r.Get(); }
    // The failed panel is a child of the root and would stay invisible if only the panel were
    // switched on.
    void ShowFailure() {
        screen->ActivateInterface();
        Obj(screen->missionFailed)->SetActive(true);
    }
    void EnterMission() {
        // This holds the scene's build index, not the mission's number: mission 1 sits at index 5.
        level->missionId = 5;
        // Additive loading keeps the level manager and the mission screen alive beside the
        // mission.
        rt->LoadScene(5, Engine::LoadSceneMode::Additive);
        rt->Step();
        ASSERT_NE(rt->GetSceneByBuildIndex(5), nullptr);
    }
};

TEST_F(MissionInterfaceTest, DefaultsAndFirstFrameHideEverything) {
    LoadScreen();
    EXPECT_FALSE(screen->isInMission);
    EXPECT_EQ(screen->ingameState, MissionInterface::INGAME_STATE::ON_FOOT);
    EXPECT_FALSE(Obj(screen->_interface)->activeSelf());
    EXPECT_FALSE(Obj(screen->missionFinish)->activeSelf());
    EXPECT_FALSE(Obj(screen->missionFailed)->activeSelf());

    // The three calls are checked one by one: the root opens, the finish panel closes alone, then
    // the root closes.
    screen->ActivateInterface();
    EXPECT_TRUE(Obj(screen->_interface)->activeSelf());
    Obj(screen->missionFinish)->SetActive(true);
    screen->DeactivateMissionFinishScreen();
    EXPECT_FALSE(Obj(screen->missionFinish)->activeSelf());
    screen->DeactivateInterface();
    EXPECT_FALSE(Obj(screen->_interface)->activeSelf());
}

TEST_F(MissionInterfaceTest, StateNamesMatchTheirNumbers) {
    // Scene files refer to the component by this registered name, so changing it would break them.
    const Engine::TypeInfo* info = Engine::TypeRegistry::Global().Find(std::type_index(typeid(MissionInterface)));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Game.UI.MissionInterface");
    rt->LoadSceneFromJson(Engine::JsonValue::parse(R"({"objects": [{"name": "S", "components": [{"type": "Game.UI.MissionInterface",
        "fields": {"ingameState": "SIDE_MISSION", "isInMission": true}}]}]})"), "s");
    auto* loaded = Engine::FindObjectOfType<MissionInterface>();
    ASSERT_NE(loaded, nullptr);
    // The file gives the state by name and the test reads it back as a number, which ties
    // SIDE_MISSION to 2.
    EXPECT_EQ(static_cast<int>(loaded->ingameState), 2);
    EXPECT_TRUE(loaded->isInMission);
}

TEST_F(MissionInterfaceTest, ContinueAndReplayCloseTheFinishScreen) {
    LoadScreen();
    auto* onFoot = Game::UI::CharacterControlInterface::FindInstance();
    ASSERT_NE(onFoot, nullptr);
    // Switched off first, so that an open menu later can only come from the button.
    onFoot->missionMenu->SetActive(false);

    screen->ActivateInterface();
    Obj(screen->missionFinish)->SetActive(true);
    // Continue closes the panel and leaves the menu closed, whereas replay further down closes the
    // panel and opens the menu.
    Button(screen->_continue)->Press();
    EXPECT_FALSE(Obj(screen->missionFinish)->activeSelf());
    EXPECT_FALSE(onFoot->missionMenu->activeSelf());

    // The first button has closed the panel, so it is shown again for the second.
    Obj(screen->missionFinish)->SetActive(true);
    Button(screen->replay)->Press();
    EXPECT_FALSE(Obj(screen->missionFinish)->activeSelf());
    EXPECT_TRUE(onFoot->missionMenu->activeSelf());
}

TEST_F(MissionInterfaceTest, RetryReopensTheBriefAndKeepsTheMission) {
    LoadScreen();
    EnterMission();
    auto* onFoot = Game::UI::CharacterControlInterface::FindInstance();
    onFoot->missionMenu->SetActive(false);
    ShowFailure();
    Button(screen->retry)->Press();
    // An unload needs frames to finish, so the scene is looked for only after two of them; checked
    // at once, it would be found even if retry had asked for its removal.
    rt->StepFrames(2);
    EXPECT_FALSE(Obj(screen->missionFailed)->activeSelf());
    EXPECT_TRUE(onFoot->missionMenu->activeSelf());
    EXPECT_NE(rt->GetSceneByBuildIndex(5), nullptr);
}

TEST_F(MissionInterfaceTest, CancelAndSkipUnloadTheMission) {
    LoadScreen();
    // Skipping mission 1 takes the pilot to the next mission's marker.
    Game::Core::MissionData first;
    // With id 1 as the current mission, the skip has to look for the object named "Mission Marker
    // 2".
    first._id = 1;
    Game::Systems::Missions::Mission::currentMissionData() = &first;
    rt->CreateGameObject("Mission Marker 2")->transform()->SetPosition({0, 0, 100});
    Engine::GameObject* pilot = rt->CreateGameObject("Pilot");
    pilot->SetTag("Player");
    // Both buttons unload the mission, so each round enters it anew and puts the pilot back at the
    // origin.
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "cancel");
        pilot->transform()->SetPosition({0, 0, 0});
        EnterMission();
        ShowFailure();
        Button(skip ? screen->skip : screen->cancel)->Press();
        // The panels close and the pilot moves during the press itself; only the unload needs the
        // frames that follow.
        EXPECT_FALSE(Obj(screen->missionFailed)->activeSelf());
        EXPECT_FALSE(Obj(screen->_interface)->activeSelf());
        // The skip puts the pilot beside the marker, not on it: (0, 0, 100) plus an offset of
        // (-12, 0, 12) gives (-12, 0, 112). Cancel leaves the pilot at the origin.
        EXPECT_EQ(pilot->transform()->position(), skip ? Engine::Vector3(-12, 0, 112) : Engine::Vector3::Zero());
        rt->StepFrames(3);
        EXPECT_EQ(rt->GetSceneByBuildIndex(5), nullptr);
    }
}

// None of the references is set here, so the first frame and the three calls must each cope with
// null widgets; getting to the end is the result.
TEST_F(MissionInterfaceTest, MissingWidgetsAreTolerated) {
    auto* bare = rt->CreateGameObject("Bare")->AddComponent<MissionInterface>();
    rt->Step();
    bare->ActivateInterface();
    bare->DeactivateInterface();
    bare->DeactivateMissionFinishScreen();
    SUCCEED();
}

// Badge stars follow the best stored count, clamped to the badge's three.
TEST_F(MissionInterfaceTest, BadgeShowsTheBestStarsClamped) {
    Foundation::SaveData::Reset();
    auto save = Foundation::SaveData::instance();
    // The first number is the mission's id, the second its stored stars. 2 lights the first two
    // stars, 7 is cut to three and -4 is raised to none. Id 4 has no entry and shows none either.
    save->missions().Add(1, 2);
    save->missions().Add(2, 7);
    save->missions().Add(3, -4);
    struct Case {
        int id;
        std::array<bool, 3> shown;
    };
    for (const Case& c : {Case{1, {true, true, false}}, Case{2, {true, true, true}}, Case{3, {false, false, false}},
                          Case{4, {false, false, false}}}) {
        SCOPED_TRACE(c.id);
        Engine::GameObject* badge = rt->CreateGameObject("Badge");
        Engine::GameObject* label = rt->CreateGameObject("Label");
        label->transform()->SetParent(badge->transform());
        // The marker is never handed this text, so it has to find it among its children.
        auto* text = label->AddComponent<Engine::Text>();
        auto* marker = badge->AddComponent<MissionUIMarker>();
        marker->missionID = c.id;
        // Taken by reference, so that the new objects land in the marker's own array.
        for (auto& star : marker->stars) {
            Engine::GameObject* s = rt->CreateGameObject("Star");
            s->transform()->SetParent(badge->transform());
            star = s;
        }
        // The label and the stars are read only after the marker has had frames to fill them in.
        rt->StepFrames(2);
        EXPECT_EQ(text->text, std::to_string(c.id));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(marker->stars[i]->activeSelf(), c.shown[i]) << i;
    }
}

}  // namespace
