/*
 * Runs pieces of the game shell in small scenes built in code and checks what they do over exact
 * stretches of time. A common fixture supplies a runtime with an empty scene; the derived fixtures
 * add just the components under test while they are constructed, which works because the base is
 * complete by then. The tests then alternate between changing state, stepping frames and reading
 * the result. Hand mode and money live in the shared save, so the fixtures that use them set a
 * known value first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceProfile.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionInterface.h"
#include "game/ui/GeneralInterface.h"
#include "game/ui/InterfaceSFX.h"
#include "game/ui/LeftHandedModeManager.h"
#include "game/ui/MoneyReader.h"
#include "tests/support/InterfaceSounds.h"

using Engine::TextAnchor;
using Game::UI::GeneralInterface;
using Game::UI::LeftHandedModeManager;

namespace {

// Binary-exact frames, so whole seconds of game time are whole numbers of frames.
constexpr double Frame = 0.25;

struct ShellTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};

    // Done in the constructor and not in SetUp, so derived constructors and member initialisers
    // can already create objects in the scene.
    ShellTest() {
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("core");
    }
    ~ShellTest() override { Engine::Log::SetStderrEnabled(true); }
};

// The next-mission button and its pointer, driven by game time and the mission flag.
struct NextMissionTest : ShellTest {
    Game::UI::MissionInterface* missions = nullptr;
    GeneralInterface* shell = nullptr;
    Engine::Button* button = nullptr;
    Engine::GameObject* pointer = nullptr;

    NextMissionTest() {
        missions = rt.CreateGameObject("Mission Interface")->AddComponent<Game::UI::MissionInterface>();
        shell = rt.CreateGameObject("General Interface")->AddComponent<GeneralInterface>();
        button = rt.CreateGameObject("Next Mission")->AddComponent<Engine::Button>();
        pointer = rt.CreateGameObject("New Mission Pointer");
        // The pointer starts hidden while the button is left active, so the tests also show that
        // the shell hides the button by itself.
        pointer->SetActive(false);
        shell->nextMission = button;
        shell->newMissionPointer = pointer;
    }
    // With frames of 0.25 s, 89 s is exactly 356 frames and no rounding builds up.
    void Play(double seconds) { rt.StepSeconds(seconds, Frame); }
    bool ButtonShown() const { return button->gameObject()->activeSelf(); }
};

TEST_F(NextMissionTest, TheButtonShows90SecondsAfterTheStartAndAfterEachMission) {
    // 89 s and then 91 s lie on either side of the 90 s limit, so the test does not hang on the
    // exact frame.
    Play(89);
    EXPECT_FALSE(ButtonShown());
    Play(2);
    EXPECT_TRUE(ButtonShown());

    missions->isInMission = true;
    Play(Frame);
    EXPECT_FALSE(ButtonShown()) << "hidden during a mission";
    Play(200);
    EXPECT_FALSE(ButtonShown());
    missions->isInMission = false;
    // Had the count run on through the 200 s of mission, the button would be back at once.
    Play(89);
    EXPECT_FALSE(ButtonShown()) << "counted from the mission's end";
    Play(2);
    EXPECT_TRUE(ButtonShown());
}

TEST_F(NextMissionTest, NothingAccruesWhileThePauseHoldsTheClock) {
    Play(80);
    // Frames still run during these 60 s, but with a time scale of 0 they add no game time. The
    // count resumes from 80, so 9 s more gives 89 and another 2 passes the limit.
    rt.clock().SetTimeScale(0);
    Play(60);
    EXPECT_FLOAT_EQ(shell->time, 80);
    EXPECT_FALSE(ButtonShown());
    rt.clock().SetTimeScale(1);
    Play(9);
    EXPECT_FALSE(ButtonShown());
    Play(2);
    EXPECT_TRUE(ButtonShown());
}

TEST_F(NextMissionTest, ThePointerShowsOnceAfter480Seconds) {
    Play(479);
    EXPECT_FALSE(pointer->activeSelf());
    Play(2);
    EXPECT_TRUE(pointer->activeSelf());
    EXPECT_TRUE(shell->hasShownNewMissionPointer);

    // Dismissed, then a mission and another long stretch of free play: never again in this run.
    pointer->SetActive(false);
    missions->isInMission = true;
    Play(30);
    missions->isInMission = false;
    // 600 s is well past the 480 s limit on its own, so the pointer would return if its first
    // showing were not remembered.
    Play(600);
    EXPECT_TRUE(ButtonShown());
    EXPECT_FALSE(pointer->activeSelf());
}

TEST_F(NextMissionTest, ThePointerWaitsForAnEnabledButton) {
    // After 100 s the button is up, and the next 400 s pass the pointer's limit with the button
    // disabled. The pointer is put off, not lost: it appears one frame after the button is
    // enabled.
    Play(100);
    button->SetEnabled(false);
    Play(400);
    EXPECT_FALSE(pointer->activeSelf());
    button->SetEnabled(true);
    Play(Frame);
    EXPECT_TRUE(pointer->activeSelf());
}

TEST(LeftHandedMirror, TheNineAlignments) {
    struct Case {
        TextAnchor from, to;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, TextAnchor::UpperRight},   {TextAnchor::UpperCenter, TextAnchor::UpperCenter},
        {TextAnchor::UpperRight, TextAnchor::UpperLeft},   {TextAnchor::MiddleLeft, TextAnchor::MiddleRight},
        {TextAnchor::MiddleCenter, TextAnchor::MiddleCenter}, {TextAnchor::MiddleRight, TextAnchor::MiddleLeft},
        {TextAnchor::LowerLeft, TextAnchor::LowerRight},   {TextAnchor::LowerCenter, TextAnchor::LowerCenter},
        {TextAnchor::LowerRight, TextAnchor::LowerLeft},
    };
    // Left and right swap and the centre column maps to itself, so mirroring twice gives the first
    // alignment back.
    for (const Case& c : cases)
        EXPECT_EQ(LeftHandedModeManager::Mirrored(c.from), c.to) << static_cast<int>(c.from);
}

struct LeftHandedTest : ShellTest {
    std::shared_ptr<Foundation::SaveData> save = Foundation::SaveData::instance();
    Engine::HorizontalLayoutGroup* row = nullptr;
    Engine::HorizontalLayoutGroup* anchored = nullptr;

    LeftHandedTest() {
        // The shared save may hold another mode, so it is reset before a manager can read it.
        save->SetLeftHandedMode(false);
        row = rt.CreateGameObject("HUD Row")->AddComponent<Engine::HorizontalLayoutGroup>();
        anchored = rt.CreateGameObject("Anchored Row")->AddComponent<Engine::HorizontalLayoutGroup>();
        anchored->childAlignment = TextAnchor::UpperLeft;
    }
    // The anchored row is left out here, as each test registers it in its own way. A test that
    // needs a saved mode at the first frame must set it before stepping.
    LeftHandedModeManager* Make() {
        auto* manager = rt.CreateGameObject("Left Handed Mode")->AddComponent<LeftHandedModeManager>();
        manager->layouts = {row};
        return manager;
    }
};

TEST_F(LeftHandedTest, TheFirstFrameAppliesTheSavedMode) {
    save->SetLeftHandedMode(true);
    LeftHandedModeManager* manager = Make();
    manager->anchorChangingLayouts = {anchored};
    rt.Step();
    EXPECT_TRUE(row->reverseArrangement);
    EXPECT_EQ(anchored->childAlignment, TextAnchor::UpperRight);
    EXPECT_TRUE(manager->lastState);
}

TEST_F(LeftHandedTest, RegisteredGroupsMirrorOncePerChange) {
    LeftHandedModeManager* manager = Make();
    rt.Step();
    manager->AddAnchorChangingLayout(anchored);
    EXPECT_EQ(anchored->childAlignment, TextAnchor::UpperLeft);

    save->SetLeftHandedMode(true);
    manager->UpdateLeftHandedMode();
    // A second mirroring would turn UpperRight back into UpperLeft, so a repeated call with an
    // unchanged mode must do nothing.
    manager->UpdateLeftHandedMode();
    EXPECT_TRUE(row->reverseArrangement);
    EXPECT_EQ(anchored->childAlignment, TextAnchor::UpperRight) << "switched on twice, mirrored once";

    save->SetLeftHandedMode(false);
    manager->UpdateLeftHandedMode();
    EXPECT_FALSE(row->reverseArrangement);
    EXPECT_EQ(anchored->childAlignment, TextAnchor::UpperLeft);
}

TEST_F(LeftHandedTest, AGroupAddedFollowsTheAppliedModeNotTheSavedOne) {
    save->SetLeftHandedMode(true);
    LeftHandedModeManager* manager = Make();
    // Before the first update nothing is mirrored yet, so the group is taken as it is.
    manager->AddAnchorChangingLayout(anchored);
    EXPECT_EQ(anchored->childAlignment, TextAnchor::UpperLeft);
    rt.Step();
    EXPECT_EQ(anchored->childAlignment, TextAnchor::UpperRight);

    // Once the mode is applied, a new group is mirrored as it comes.
    auto* later = rt.CreateGameObject("Later Row")->AddComponent<Engine::HorizontalLayoutGroup>();
    later->childAlignment = TextAnchor::LowerLeft;
    manager->AddAnchorChangingLayout(later);
    EXPECT_EQ(later->childAlignment, TextAnchor::LowerRight);

    // A removed group is left alone by later changes.
    manager->RemoveAnchorChangingLayout(later);
    // The group still registered turns back while the removed one stays at LowerRight, so removal
    // does not undo the mirroring either.
    save->SetLeftHandedMode(false);
    manager->UpdateLeftHandedMode();
    EXPECT_EQ(later->childAlignment, TextAnchor::LowerRight);
    EXPECT_EQ(anchored->childAlignment, TextAnchor::UpperLeft);
}

struct InterfaceSoundTest : ShellTest {
    // A plain function, not a pointer to member: the debug sanitizer build miscalled those from this table.
    using Play = void (*)(Game::UI::InterfaceSFX&);
    // Ties each play method to the source it should drive and to whether that source keeps
    // sounding while the listener is paused, so one loop covers all five sounds.
    struct Sound {
        const char* name;
        Play play;
        Engine::Ref<Engine::AudioSource> Game::UI::InterfaceSFX::*source;
        bool ignoresPause;
    };
    static constexpr Sound Sounds[] = {
        {"click", [](Game::UI::InterfaceSFX& s) { s.PlayClick(); }, &Game::UI::InterfaceSFX::click, true},
        {"toggle", [](Game::UI::InterfaceSFX& s) { s.PlayToggle(); }, &Game::UI::InterfaceSFX::toggle, true},
        {"hard toggle", [](Game::UI::InterfaceSFX& s) { s.PlayHardToggle(); }, &Game::UI::InterfaceSFX::hardToggle, true},
        {"checkmark", [](Game::UI::InterfaceSFX& s) { s.PlayCheckmarkToggle(); }, &Game::UI::InterfaceSFX::checkmarkToggle, true},
        {"beep", [](Game::UI::InterfaceSFX& s) { s.PlayBeep(); }, &Game::UI::InterfaceSFX::beep, false},
    };
    Game::UI::InterfaceSFX* sounds = TestSupport::MakeInterfaceSounds(rt, 0.5f);
};

TEST_F(InterfaceSoundTest, ARequestWhileTheSoundPlaysIsDropped) {
    rt.Step();
    for (const Sound& s : Sounds) {
        Engine::AudioSource* source = (sounds->*s.source).Get();
        // The counter is cumulative: 1 after the first play, still 1 after the dropped one, 2
        // after the replay.
        TestSupport::PlayCounter plays{source};
        s.play(*sounds);
        EXPECT_EQ(plays.Poll(), 1) << s.name;
        // 12 frames put the playhead inside the clip. At 60 frames a second, the 30 frames below
        // bring the total to 0.7 s, by which time the clip must have ended.
        rt.StepFrames(12);
        float into = source->time();
        s.play(*sounds);
        EXPECT_EQ(plays.Poll(), 1) << s.name << ": dropped";
        EXPECT_FLOAT_EQ(source->time(), into) << s.name << ": not restarted";
        rt.StepFrames(30);
        EXPECT_FALSE(source->isPlaying()) << s.name;
        s.play(*sounds);
        EXPECT_EQ(plays.Poll(), 2) << s.name << ": plays again once it ended";
        source->Stop();
    }
}

TEST_F(InterfaceSoundTest, AllButTheBeepSoundThroughThePause) {
    rt.Step();
    Engine::AudioListener::SetPause(true);
    for (const Sound& s : Sounds) s.play(*sounds);
    rt.StepFrames(6);
    for (const Sound& s : Sounds) {
        Engine::AudioSource* source = (sounds->*s.source).Get();
        EXPECT_EQ(source->ignoreListenerPause, s.ignoresPause) << s.name;
        if (s.ignoresPause) EXPECT_GT(source->time(), 0) << s.name;
        else EXPECT_EQ(source->time(), 0) << s.name << ": held by the pause";
    }
    // The pause is global to the listener, so it is lifted again for whatever runs next.
    Engine::AudioListener::SetPause(false);
}

struct MoneyReaderTest : ShellTest {
    std::shared_ptr<Foundation::SaveData> save = Foundation::SaveData::instance();
    Engine::GameObject* label = nullptr;
    Engine::Text* text = nullptr;

    MoneyReaderTest() {
        Engine::DeviceProfile profile;
        // A fixed locale makes the thousands separator a comma wherever the tests run.
        profile.locale = "en-US";
        rt.device().ApplyProfile(profile);
        save->SetMoney(0);
        label = rt.CreateGameObject("Coins");
        text = label->AddComponent<Engine::Text>();
        label->AddComponent<Game::UI::MoneyReader>();
        // The label writes with a delay of two frames, so after four the opening "0" is in place.
        rt.StepFrames(4);
    }
};

TEST_F(MoneyReaderTest, FiveChangesInAFrameWriteOnceTwoFramesLater) {
    EXPECT_EQ(text->text, "0");
    // A text the reader would not write itself, so that a write shows. Five times 2,500 gives
    // 12,500, and the frame in between must still show the dash.
    text->SetText("-");
    for (int i = 0; i < 5; ++i) save->AddMoney(2500);
    rt.Step();
    EXPECT_EQ(text->text, "-");
    rt.Step();
    EXPECT_EQ(text->text, "12,500");
    text->SetText("-");
    rt.StepFrames(10);
    EXPECT_EQ(text->text, "-") << "written once";
}

TEST_F(MoneyReaderTest, AHiddenLabelCatchesUpWhenShown) {
    label->SetActive(false);
    save->AddMoney(1000);
    rt.StepFrames(5);
    EXPECT_EQ(text->text, "0");
    label->SetActive(true);
    rt.StepFrames(2);
    EXPECT_EQ(text->text, "1,000");
}

}  // namespace
