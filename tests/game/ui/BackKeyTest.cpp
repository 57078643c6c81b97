/*
 * Checks what one press of the back key does in a small game built by hand, with no project
 * loaded. The fixture creates the screens and wires their cancel buttons; a test then sets the
 * flags, shows a screen, and either calls OnBackKey or sends Escape through the input system. A
 * tagged screen reports itself by writing currentState, which OnBackKey goes by once the flags let
 * the press through. The outcome is read from the quit dialog, the pause flag and the clicks
 * string, where the cancel listeners record their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/services/PersonalisationManagerInteraction.h"
#include "game/ui/MenuInterface.h"
#include "game/ui/PreCloseScreen.h"
#include "game/ui/SetScreenState.h"

using Game::UI::PreCloseScreen;
using State = Game::UI::PreCloseScreen::ScreenState;

namespace {

// The quit dialog's owner among the screens it looks at: the menu hub with its pause menu, the loading flag,
// the consent screen's flag, the on-foot screen's two brief cancels and the mission screen's failure cancel.
// Each cancel hides its screen, whose tag then writes None, as the game's screens do.
struct BackKeyTest : ::testing::Test {
    // The options come from a lambda called on the spot, because loadProject has to be off before
    // the Runtime constructor runs.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Game::Core::GlobalVariables* globals = nullptr;
    Game::UI::MenuInterface* menu = nullptr;
    Foundation::LevelManager* level = nullptr;
    PersonalisationManagerInteraction* consent = nullptr;
    Game::UI::MissionInterface* missions = nullptr;
    PreCloseScreen* screen = nullptr;
    Engine::GameObject* dialog = nullptr;
    Engine::GameObject* pauseMenu = nullptr;
    Engine::GameObject* brief = nullptr;
    Engine::GameObject* sideBrief = nullptr;
    Engine::GameObject* failed = nullptr;
    Engine::Button* cancelMission = nullptr;
    Engine::Button* cancelSideMission = nullptr;
    Engine::Button* cancelFailed = nullptr;
    std::string clicks;

    // Switches the object off before adding the tag, so the tag does not come into play until a
    // test shows the screen, by which time the state it has to write is set.
    Engine::GameObject* Tagged(const std::string& name, State state) {
        Engine::GameObject* go = rt.CreateGameObject(name);
        go->SetActive(false);
        go->AddComponent<Game::UI::SetScreenState>()->ScreenState = state;
        return go;
    }
    Engine::Button* NewButton(const std::string& name) { return rt.CreateGameObject(name)->AddComponent<Engine::Button>(); }

    BackKeyTest() {
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("start");
        globals = rt.CreateGameObject("Globals")->AddComponent<Game::Core::GlobalVariables>();
        menu = rt.CreateGameObject("Menu Interface")->AddComponent<Game::UI::MenuInterface>();
        pauseMenu = rt.CreateGameObject("Pause Menu");
        pauseMenu->SetActive(false);
        menu->pauseMenu = pauseMenu;
        level = rt.CreateGameObject("Level Manager")->AddComponent<Foundation::LevelManager>();
        consent = rt.CreateGameObject("Consent")->AddComponent<PersonalisationManagerInteraction>();
        dialog = rt.CreateGameObject("Quit Dialog");
        dialog->SetActive(false);
        screen = rt.CreateGameObject("Pre Close Screen")->AddComponent<PreCloseScreen>();
        screen->go = dialog;

        brief = Tagged("Mission Menu", State::MissionBrief);
        sideBrief = Tagged("Side Mission Menu", State::SideMissionBrief);
        failed = Tagged("Mission Failed", State::MissionFailed);
        cancelMission = NewButton("Cancel Mission");
        cancelSideMission = NewButton("Cancel Side Mission");
        cancelFailed = NewButton("Cancel");
        auto* onFoot = rt.CreateGameObject("On Foot")->AddComponent<Game::UI::CharacterControlInterface>();
        onFoot->cancelMission = cancelMission;
        onFoot->cancelSideMission = cancelSideMission;
        missions = rt.CreateGameObject("Mission Interface")->AddComponent<Game::UI::MissionInterface>();
        missions->missionFailed = failed;
        missions->cancel = cancelFailed;
        missions->failureReason = rt.CreateGameObject("Failure Reason")->AddComponent<Engine::Text>();
        // Hiding the screen here makes its tag write None, so currentState changes during the
        // click and OnBackKey goes on with a different state from the one it started with.
        cancelMission->onClick.AddListener([this] { clicks += "brief "; brief->SetActive(false); });
        cancelSideMission->onClick.AddListener([this] { clicks += "side "; sideBrief->SetActive(false); });
        // Does not hide the screen, unlike the two listeners above; that is left to the mission
        // screen's own listener on the same button, so a test can tell that both ran.
        cancelFailed->onClick.AddListener([this] { clicks += "failed "; });
        // Frames run once all the fields are assigned, so that no component runs a frame half
        // wired and the mission screen's own listener is in place.
        rt.Step();
        rt.Step();
    }
    // The switch is static and outlives the fixture, so it has to be turned on again for the tests
    // that follow.
    ~BackKeyTest() override { Engine::Log::SetStderrEnabled(true); }

    // Shows the screen that reports `state`, as the game would, or writes the state for the untagged ones.
    void ShowScreen(State state) {
        // The tagged screens are shown rather than written directly, so that the state really
        // travels through their SetScreenState component.
        if (state == State::MissionBrief) brief->SetActive(true);
        else if (state == State::SideMissionBrief) sideBrief->SetActive(true);
        else if (state == State::MissionFailed) failed->SetActive(true);
        else screen->SetScreenState(state);
    }
};

// The rows fix an order of precedence: the consent and loading flags swallow the press, the main
// menu and the pause menu open the dialog, and the screen state counts in a running game. With
// state None, "in flight" pauses, while "paused" opens the dialog.
TEST_F(BackKeyTest, OnePressDoesWhatTheSituationAsks) {
    enum Where { Consent, Loading, Menu, Playing, Paused };
    struct Case {
        const char* name;
        Where where;
        State state;
        bool dialog;
        bool paused;
        const char* clicks;
    };
    const Case cases[] = {
        {"consent screen", Consent, State::None, false, false, ""},
        {"consent screen over a brief", Consent, State::MissionBrief, false, false, ""},
        {"loading", Loading, State::None, false, false, ""},
        {"loading with the failed screen", Loading, State::MissionFailed, false, false, ""},
        {"main menu", Menu, State::None, true, false, ""},
        {"main menu, a brief left tagged", Menu, State::MissionBrief, true, false, ""},
        {"paused", Paused, State::None, true, true, ""},
        {"paused over a brief", Paused, State::MissionBrief, true, true, ""},
        {"in flight", Playing, State::None, false, true, ""},
        {"mission brief", Playing, State::MissionBrief, false, false, "brief "},
        {"side-mission brief", Playing, State::SideMissionBrief, false, false, "side "},
        {"mission failed", Playing, State::MissionFailed, false, false, "failed "},
        {"mission success", Playing, State::MissionSuccess, false, false, ""},
        {"side mission failed", Playing, State::SideMissionFailed, false, false, ""},
        {"aircraft selection", Playing, State::AircraftSelection, false, false, ""},
        {"free-flight brief", Playing, State::DummyBrief, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to a running game with nothing showing.
        dialog->SetActive(false);
        for (Engine::GameObject* go : {brief, sideBrief, failed}) go->SetActive(false);
        menu->ResumeGame();
        // Needed besides hiding the screens: a state such as MissionSuccess was written without a
        // tag, so switching off objects that are already off would leave it in place for the next
        // row.
        screen->SetScreenStateToNone();
        consent->isInPersonalizationScreen = c.where == Consent;
        level->isLoadingActive = c.where == Loading;
        // The consent and loading rows count as in the game. With state None a press there would
        // otherwise pause, so the expected false shows that the flag stopped it.
        globals->SetIsInGame(c.where != Menu);
        if (c.where == Paused) menu->PauseGame();
        // Comes after the pause, so "paused over a brief" really presses with MissionBrief as the
        // current state, and the empty clicks show that its cancel was passed over.
        ShowScreen(c.state);
        clicks.clear();

        screen->OnBackKey();

        EXPECT_EQ(dialog->activeSelf(), c.dialog);
        EXPECT_EQ(menu->isGamePaused, c.paused);
        EXPECT_EQ(pauseMenu->activeSelf(), c.paused);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(BackKeyTest, TheStateIsReadAgainBeforeEachTest) {
    globals->SetIsInGame(true);
    // The brief's cancel hides it: its tag writes None, and None must not pause as well.
    ShowScreen(State::MissionBrief);
    screen->OnBackKey();
    EXPECT_EQ(clicks, "brief ");
    EXPECT_EQ(screen->currentState, State::None);
    EXPECT_FALSE(menu->isGamePaused);

    // A cancel that leads to the side-mission brief: its cancel is pressed in the same press.
    clicks.clear();
    // Added after the fixture's listener, so the brief's tag writes None first and the side
    // brief's tag then writes SideMissionBrief. In the opposite order None would come last, and
    // the press would end after "brief ".
    cancelMission->onClick.AddListener([this] { sideBrief->SetActive(true); });
    ShowScreen(State::MissionBrief);
    screen->OnBackKey();
    EXPECT_EQ(clicks, "brief side ");
    EXPECT_EQ(screen->currentState, State::None);
    EXPECT_FALSE(menu->isGamePaused);
}

TEST_F(BackKeyTest, TheFailedScreensCancelRunsEveryListenerOfTheButton) {
    globals->SetIsInGame(true);
    ShowScreen(State::MissionFailed);
    screen->OnBackKey();
    // The mission screen's own listener hid the screen; the run-time one ran too.
    EXPECT_EQ(clicks, "failed ");
    EXPECT_FALSE(failed->activeSelf());
    EXPECT_EQ(screen->currentState, State::None);
}

TEST_F(BackKeyTest, EscapeIsTheBackKey) {
    globals->SetIsInGame(true);
    Engine::InputState& input = rt.System<Engine::InputState>();
    input.KeyDown(Engine::KeyCode::Escape);
    rt.Step();
    EXPECT_TRUE(menu->isGamePaused);
    // Held, it does not press again: the quit dialog stays closed.
    rt.Step();
    // If the held key counted again, the second frame would find the game paused and open the
    // dialog, as in the "paused" row.
    EXPECT_FALSE(dialog->activeSelf());
    input.KeyUp(Engine::KeyCode::Escape);
}

TEST_F(BackKeyTest, WhileTheOnScreenKeyboardIsOpenEscapeOnlyClosesIt) {
    Engine::InputState& input = rt.System<Engine::InputState>();
    auto press = [&] {
        input.KeyDown(Engine::KeyCode::Escape);
        input.KeyUp(Engine::KeyCode::Escape);
        rt.StepFrames(2);
    };
    for (bool inGame : {true, false}) {
        SCOPED_TRACE(inGame ? "in the game" : "in the menu");
        globals->SetIsInGame(inGame);
        auto keyboard = Engine::TouchScreenKeyboard::Open();
        rt.Step();
        press();
        EXPECT_EQ(keyboard->status(), Engine::TouchScreenKeyboard::Status::Canceled);
        EXPECT_FALSE(menu->isGamePaused);
        EXPECT_FALSE(dialog->activeSelf());
        // With the keyboard gone the next press is the game's.
        press();
        EXPECT_EQ(menu->isGamePaused, inGame);
        EXPECT_EQ(dialog->activeSelf(), !inGame);
        // Undoes the second press in either pass: it paused the game in the first and opened the
        // dialog in the second.
        dialog->SetActive(false);
        menu->ResumeGame();
    }
}

TEST_F(BackKeyTest, ContinueResumesInTheGameAndClosesTheDialogInTheMenu) {
    screen->OnBackKey();
    ASSERT_TRUE(dialog->activeSelf());
    screen->Continue();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(menu->isGamePaused);

    globals->SetIsInGame(true);
    // Paused first, because a press in a running game would pause it and not open the dialog that
    // Continue closes.
    menu->PauseGame();
    screen->OnBackKey();
    ASSERT_TRUE(dialog->activeSelf());
    screen->Continue();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(menu->isGamePaused);
    EXPECT_FALSE(pauseMenu->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 1);
}

TEST_F(BackKeyTest, QuitAsksTheProgramToEnd) {
    // The request is recorded on the runtime, so the test process carries on and can read it.
    screen->Quit();
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(BackKeyTest, ATaggedScreenWritesItsStateWhenShownAndNoneWhenHidden) {
    brief->SetActive(true);
    EXPECT_EQ(screen->currentState, State::MissionBrief);
    failed->SetActive(true);
    EXPECT_EQ(screen->currentState, State::MissionFailed);
    // The brief is still active at this point, yet the result is None: a hidden screen writes None
    // without looking for another that is showing.
    failed->SetActive(false);
    EXPECT_EQ(screen->currentState, State::None);
    // Disabling the tag alone counts as hiding.
    auto* tag = brief->GetComponent<Game::UI::SetScreenState>();
    tag->SetEnabled(false);
    brief->SetActive(false);
    screen->SetScreenStateToDummyBrief();
    EXPECT_EQ(screen->currentState, State::DummyBrief);
    tag->SetEnabled(true);
    brief->SetActive(true);
    EXPECT_EQ(screen->currentState, State::MissionBrief);
    // The object stays active here and the state was MissionBrief, so the None has to come from
    // disabling the tag.
    tag->SetEnabled(false);
    EXPECT_EQ(screen->currentState, State::None);
}

}  // namespace
