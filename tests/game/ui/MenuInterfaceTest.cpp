/*
 * Tests the menu hub from its first frame through loading, entering the game, pausing, going home
 * and the options screen. The fixture writes a small project folder, starts a runtime from it and
 * builds the menu's widgets in code; the last test uses the authored first scene instead. The
 * level manager's progress feeds the loading bar, Play starts the entry, and the text "Ready!"
 * marks its end. Saved values must be set before BuildMenu when the menu should find them on its
 * first frame. Results are read from widgets, mixer, clock, save and captured log.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionInterface.h"
#include "game/ui/MenuInterface.h"
#include "tests/support/IdleMission.h"
#include "tests/support/ProjectFolder.h"
#include "tests/support/ReadyAnalytics.h"

using Foundation::LevelManager;
using Foundation::SaveData;
using Game::UI::MenuInterface;

namespace {

float Db(Engine::AudioMixer* mixer, const std::string& name) {
    // Starts from NaN, which equals nothing, so a parameter that GetFloat leaves unwritten also
    // fails the caller's comparison.
    float value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(mixer->GetFloat(name, value)) << name;
    return value;
}

// A small project with the authored mixer, the menu scene (level flow only) and the four game scenes;
// the menu's widgets are built in code so each test can leave out what it needs to.
struct MenuInterfaceTest : ::testing::Test {
    TestSupport::ProjectFolder project;
    std::unique_ptr<Engine::Runtime> rt;
    // Keeps the log records that ScreenViews reads and that the bare menu's test searches for
    // errors.
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};

    // Plain pointers to objects the runtime owns. They are null until SetUp or BuildMenu fills
    // them and must not be used after TearDown resets the runtime.
    LevelManager* level = nullptr;
    Game::Core::GlobalVariables* globals = nullptr;
    MenuInterface* menu = nullptr;
    Engine::AudioMixer* mixer = nullptr;
    Engine::GameObject* gameCanvas = nullptr;
    Engine::AudioSource* music = nullptr;
    Engine::Slider* loadingBar = nullptr;
    Engine::Text* loadingText = nullptr;
    Engine::Slider* sfxSlider = nullptr;
    Engine::Slider* musicSlider = nullptr;
    Engine::Slider* sensitivity = nullptr;
    Engine::Slider* graphics = nullptr;
    Engine::Text* sfxLabel = nullptr;
    Engine::Text* musicLabel = nullptr;
    Engine::Text* sensitivityLabel = nullptr;
    Engine::Toggle* tilt = nullptr;
    Engine::Toggle* joystick = nullptr;
    Engine::Toggle* leftHanded = nullptr;
    Engine::ToggleGroup* modeGroup = nullptr;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        // The folder must be complete before Start reads it. The Player tag is declared because
        // one test gives it to an object.
        project.Write("build.json", R"({"tags": ["Player"], "scenes": [)" +
                                        TestSupport::ProjectFolder::LevelFlowSceneList() + "]}");
        project.WriteLevelFlowScenes();
        project.CopyContent("assets/mixer.json");
        rt = project.Start();
        rt->Step();
        level = LevelManager::Instance();
        mixer = rt->assets().Load<Engine::AudioMixer>("assets/mixer.json");
        ASSERT_NE(mixer, nullptr);
        globals = rt->CreateGameObject("Globals")->AddComponent<Game::Core::GlobalVariables>();
        gameCanvas = rt->CreateGameObject("Game Canvas");
        // The menu is given no canvas of its own; it shows and hides the ones listed here.
        globals->canvases.push_back(gameCanvas);
    }
    void TearDown() override {
        // The runtime goes first, while the project folder and the log sink it may still use are
        // alive.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    Engine::GameObject* Panel(const std::string& name, bool active) {
        Engine::GameObject* go = rt->CreateGameObject(name);
        go->SetActive(active);
        return go;
    }
    Engine::Slider* NewSlider(const std::string& name, float min, float max, bool whole, Engine::GameObject* parent) {
        Engine::GameObject* go = rt->CreateGameObject(name);
        // Parented before the slider is added, so one meant for Options is added below a panel
        // that is already switched off. A null parent leaves it at the root, as for the loading
        // bar.
        if (parent != nullptr) go->transform()->SetParent(parent->transform());
        auto* slider = go->AddComponent<Engine::Slider>();
        slider->minValue = min;
        slider->maxValue = max;
        slider->wholeNumbers = whole;
        return slider;
    }
    Engine::Text* NewText(const std::string& name) { return rt->CreateGameObject(name)->AddComponent<Engine::Text>(); }
    Engine::Toggle* NewToggle(const std::string& name, Engine::GameObject* parent) {
        Engine::GameObject* go = rt->CreateGameObject(name);
        go->transform()->SetParent(parent->transform());
        return go->AddComponent<Engine::Toggle>();
    }

    // The whole menu as the first scene authors it, through its first frame.
    void BuildMenu() {
        Engine::GameObject* options = Panel("Options", false);
        loadingBar = NewSlider("Loading Bar", 0, 1, false, nullptr);
        loadingText = NewText("Loading Text");
        sfxSlider = NewSlider("SFX", 0, 100, true, options);
        musicSlider = NewSlider("Music", 0, 100, true, options);
        sensitivity = NewSlider("Tilt Sensitivity", 1, 10, true, options);
        sfxLabel = NewText("SFX Label");
        musicLabel = NewText("Music Label");
        sensitivityLabel = NewText("Tilt Sensitivity Label");
        modeGroup = options->AddComponent<Engine::ToggleGroup>();
        // Lets both toggles be off while nothing is chosen. Opening the options has to clear this,
        // which the options test checks.
        modeGroup->allowSwitchOff = true;
        joystick = NewToggle("Joystick", options);
        tilt = NewToggle("Tilt", options);
        joystick->groupRef = modeGroup;
        tilt->groupRef = modeGroup;
        leftHanded = NewToggle("Left Handed", options);
        music = rt->CreateGameObject("Menu Music")->AddComponent<Engine::AudioSource>();
        // With no automatic start, any sound from this source was started by the menu or by a
        // test.
        music->playOnAwake = false;
        // The clip is made in memory and registered as an asset, so the folder needs no sound
        // file. Add's result is cast back to the type that was passed in.
        music->SetClip(static_cast<Engine::AudioClip*>(
            rt->assets().Add("sounds/menu.wav", Engine::AudioClip::Tone("menu", 440, 4))));

        menu = rt->CreateGameObject("Menu")->AddComponent<MenuInterface>();
        menu->mainMenu = Panel("Main Menu", false);
        menu->gameLoading = Panel("Start-up Cover", true);
        menu->play = rt->CreateGameObject("Play")->AddComponent<Engine::Button>();
        menu->loadingBg = Panel("Loading Screen", false);
        menu->loadingBar = loadingBar;
        menu->loadingText = loadingText;
        menu->source = music;
        menu->continueButton = Panel("Continue", false);
        menu->noAdsLoadingText = Panel("Second Loading Label", true);
        menu->pauseMenu = Panel("Pause Menu", false);
        menu->tiltControlsHelp = Panel("Tilt Help", false);
        menu->qualityNotice = Panel("Quality Notice", false);
        menu->options = options;
        menu->joystickToSteer = joystick;
        menu->tiltToSteer = tilt;
        menu->tiltSensivity = sensitivity;
        menu->tiltSensivityText = sensitivityLabel;
        menu->leftHandedMode = leftHanded;
        graphics = NewSlider("Graphics", 1, 3, true, options);
        menu->gfx = graphics;
        menu->sfx = sfxSlider;
        menu->sfxText = sfxLabel;
        menu->music = musicSlider;
        menu->musicText = musicLabel;
        menu->sfxMixer = mixer;
        menu->purchaseUI = Panel("Message Panel", false);
        menu->purchaseText = NewText("Message");
        // The menu's first frame: it reads the saved volumes and binds Play, so the fields above
        // must be set by now.
        rt->Step();
    }
    void StartChain() {
        // Starts loading without pressing Play. Over the following frames the level's progress
        // climbs to 1 and isGameReady turns true.
        level->progress += 0.2f;
        level->ActivateGame(true);
    }
    bool Ready() { return loadingText->text == "Ready!"; }
    std::vector<std::string> ScreenViews() {
        std::vector<std::string> views;
        // Records are read in the order they were kept. The prefix is 13 characters long, hence
        // the substr below.
        for (auto& r : sink->Records())
            if (r.text.rfind("Screen view: ", 0) == 0) views.push_back(r.text.substr(13));
        return views;
    }
    void ExpectMenuMix() {
        // -80 dB is as good as silent: the menu mix mutes effects and game music and leaves the
        // menu music open. The player's own volumes sit on other parameters (Volume, MusicVolume
        // and MainMenuParentVolume), so changing the mix does not lose them.
        EXPECT_FLOAT_EQ(Db(mixer, "SFXVolume"), -80);
        EXPECT_FLOAT_EQ(Db(mixer, "MusicParentVolume"), -80);
        EXPECT_FLOAT_EQ(Db(mixer, "MainMenuVolume"), 0);
    }
    void ExpectGameMix() {
        EXPECT_FLOAT_EQ(Db(mixer, "SFXVolume"), 0);
        EXPECT_FLOAT_EQ(Db(mixer, "MusicParentVolume"), 0);
        EXPECT_FLOAT_EQ(Db(mixer, "MainMenuVolume"), -80);
    }
    // Play, then the level flow's entry up to "Ready!".
    void PlayUntilReady() {
        menu->play->Press();
        // The limit is 600 frames, ten seconds at 60 frames a second. On a second entry
        // loadingText must not still say "Ready!" from the first.
        ASSERT_TRUE(rt->StepUntil([&] { return Ready(); }, 600));
    }
};

TEST(MenuInterfaceMath, VolumeToDecibels) {
    struct Case {
        float volume, decibels;
    };
    for (Case c : {Case{100, 0}, Case{50, -13}, Case{1, -25.74f}, Case{0, -80}, Case{75, -6.5f}})
        EXPECT_NEAR(MenuInterface::VolumeToDecibels(c.volume), c.decibels, 1e-4f) << c.volume;
}

TEST(MenuInterfaceMath, LoadingBarStep) {
    const float dt = 1.0f / 60;
    struct Case {
        float bar, progress, expected;
    };
    // The bar may run ahead of the real progress by at most 0.19. Level with it the bar creeps at
    // 0.1 per second, slowing as the lead is used up: at 0.495 against 0.4 the lead is 0.095, half
    // of 0.19, so the speed is 0.05.
    for (Case c : {
             Case{0.2f, 0.5f, 0.2f + dt},                // behind: catches up at 1 per second
             Case{0.49f, 0.5f, 0.5f},                    // within a frame: lands exactly
             Case{0.4f, 0.4f, 0.4f + dt * 0.1f},         // level: creeps at 0.1 per second
             Case{0.495f, 0.4f, 0.495f + dt * 0.1f * 0.5f},  // half-way into the lead: half speed
             Case{0.59f, 0.4f, 0.59f},                   // the full lead: holds
             Case{0.2f, std::numeric_limits<float>::quiet_NaN(), 0.19f},  // NaN counts as 0: held to the lead
             Case{0.95f, 3.0f, 0.95f + dt},              // above 1 counts as 1
             Case{0.999f, 1.0f, 1.0f},
         }) {
        float next = MenuInterface::NextLoadingBarValue(c.bar, c.progress, dt, 0.19f);
        EXPECT_NEAR(next, c.expected, 1e-6f) << c.bar << " " << c.progress;
    }
    // NaN progress from a bar at 0: the lead of 0.19 is measured from 0.
    EXPECT_NEAR(MenuInterface::NextLoadingBarValue(0, std::numeric_limits<float>::quiet_NaN(), dt, 0.19f), dt * 0.1f, 1e-6f);
    // A bar creeping past 1 is held at 1.
    EXPECT_FLOAT_EQ(MenuInterface::NextLoadingBarValue(0.9999f, 0.95f, 0.1f, 0.19f), 1.0f);
}

TEST_F(MenuInterfaceTest, LoadingBarCatchesUpInRealTimeAndNeverRunsFarAhead) {
    BuildMenu();
    menu->internalProgress = 0.2f;
    level->progress = 0.5f;
    rt->clock().SetTimeScale(0);  // the bar runs on real time
    // 18 frames at 1 per second cover exactly the 0.3 from 0.2 to 0.5. One more frame would add
    // the slow creep, about 0.0017, and exceed the tolerance.
    rt->StepFrames(18);           // 0.3 s
    EXPECT_NEAR(menu->internalProgress, 0.5f, 1e-4f);
    EXPECT_NEAR(loadingBar->value(), menu->internalProgress, 1e-6f);

    level->progress = 0.4f;
    menu->internalProgress = 0.4f;
    rt->Step();
    EXPECT_NEAR(menu->internalProgress, 0.4f + 0.1f / 60, 1e-5f);
    // The creep slows as it nears the limit, so after 30 s the bar sits at or just under 0.4 +
    // 0.19 = 0.59.
    rt->StepSeconds(30);
    EXPECT_LE(menu->internalProgress, 0.59f + 1e-5f);
    EXPECT_GT(menu->internalProgress, 0.58f);

    level->progress = 1.5f;
    // From about 0.59 the remaining 0.41 takes some 25 frames, and a progress of 1.5 counts as 1.
    ASSERT_TRUE(rt->StepUntil([&] { return menu->internalProgress >= 1; }, 60));
    EXPECT_FLOAT_EQ(menu->internalProgress, 1);
    // Once full it stops following: a later drop of the real progress leaves it alone.
    level->progress = 0.2f;
    rt->StepFrames(5);
    EXPECT_FLOAT_EQ(menu->internalProgress, 1);
    EXPECT_FLOAT_EQ(loadingBar->value(), 1);
}

TEST_F(MenuInterfaceTest, FirstFrameAppliesSavedVolumesMenuMixAndHidesTheGameCanvas) {
    SaveData::instance()->SetSfxVolume(50);
    SaveData::instance()->SetMusicVolume(0);
    BuildMenu();
    EXPECT_FLOAT_EQ(sfxSlider->value(), 50);
    EXPECT_FLOAT_EQ(musicSlider->value(), 0);
    EXPECT_EQ(sfxLabel->text, "50");  // the slider's handler ran and stored the same value back
    EXPECT_EQ(SaveData::instance()->sfxVolume(), 50);
    EXPECT_NEAR(Db(mixer, "Volume"), -13, 1e-4f);
    // The music setting drives MusicVolume and MainMenuParentVolume together, so a volume of 0
    // silences the music in the game and in the menu. Both are apart from the mix checked next.
    EXPECT_FLOAT_EQ(Db(mixer, "MusicVolume"), -80);
    EXPECT_FLOAT_EQ(Db(mixer, "MainMenuParentVolume"), -80);
    ExpectMenuMix();
    // The game canvas goes 0.05 s after the first frame.
    EXPECT_TRUE(gameCanvas->activeSelf());
    // Four frames are 0.067 s, just over the 0.05 s delay.
    rt->StepFrames(4);
    EXPECT_FALSE(gameCanvas->activeSelf());
    // Play is bound at the first frame.
    menu->play->Press();
    EXPECT_TRUE(menu->hasClickedPlay);
}

TEST_F(MenuInterfaceTest, PlayBeforeLoadingHasFinishedEntersWhenTheScenesAreReady) {
    BuildMenu();
    StartChain();
    ASSERT_FALSE(level->isGameReady());
    // A speed other than 1 and a partly filled bar, so that Play applying the chosen speed and
    // clearing the bar can both be told from the defaults.
    globals->timeScale = 2;
    menu->internalProgress = 0.7f;
    menu->play->Press();
    // Checked right after the press with no frame in between: the handler does all this at once.
    EXPECT_FLOAT_EQ(menu->internalProgress, 0);
    EXPECT_TRUE(level->isLoadingActive);
    EXPECT_TRUE(menu->loadingBg->activeSelf());
    EXPECT_FALSE(menu->gameLoading->activeSelf());
    EXPECT_TRUE(gameCanvas->activeSelf());
    EXPECT_FLOAT_EQ(rt->clock().timeScale(), 2);
    EXPECT_FALSE(menu->isGamePaused);
    EXPECT_EQ(ScreenViews(), std::vector<std::string>{"menu_to_game_loading"});

    // The entry finishes by itself once the scenes have loaded; then the loading label gives way
    // to the continue button and the mix changes to the game's.
    ASSERT_TRUE(rt->StepUntil([&] { return Ready(); }, 600));
    EXPECT_TRUE(level->hasEnteredGameEver);
    EXPECT_FALSE(level->isLoadingActive);
    EXPECT_TRUE(globals->GetIsInGame());
    EXPECT_TRUE(menu->continueButton->activeSelf());
    EXPECT_FALSE(menu->noAdsLoadingText->activeSelf());
    EXPECT_FLOAT_EQ(menu->internalProgress, 1);
    ExpectGameMix();
}

TEST_F(MenuInterfaceTest, PlayAfterLoadingHasFinishedEntersAfterTheBarFills) {
    BuildMenu();
    StartChain();
    ASSERT_TRUE(rt->StepUntil([&] { return level->isGameReady() && level->progress >= 0.999f; }, 120));
    // Two seconds are plenty, since a full bar takes at most one second at the catch-up speed.
    rt->StepSeconds(2);  // the bar has filled in the menu already
    ASSERT_FLOAT_EQ(menu->internalProgress, 1);

    menu->play->Press();
    // The bar starts again from 0 and catches up with the full progress at 1 per second.
    rt->Step();
    // Loading is long finished, so what holds the entry back now is the bar. One frame moves it to
    // about 0.017.
    EXPECT_FALSE(Ready());
    EXPECT_LT(menu->internalProgress, 0.1f);
    int frames = 0;
    while (!Ready() && frames < 600) {
        rt->Step();
        ++frames;
    }
    ASSERT_TRUE(Ready());
    // About a second of bar, then the first entry's waits (no time cycle: 0.5 s).
    EXPECT_NEAR(frames, 60 + 32, 4);
}

TEST_F(MenuInterfaceTest, GoHomeThenPlayAgain) {
    auto* cycle = rt->CreateGameObject("Sky")->AddComponent<Foundation::TimeCycle>();
    auto* missionScreen = rt->CreateGameObject("Mission Screen")->AddComponent<Game::UI::MissionInterface>();
    BuildMenu();
    StartChain();
    PlayUntilReady();
    auto* mission = rt->CreateGameObject("Mission")->AddComponent<TestSupport::IdleMission>();
    // What is set from here to PauseGame is what GoHome has to deal with: the mission flag, the
    // player's object, the hour and the stopped clock.
    missionScreen->isInMission = true;
    Engine::GameObject* pilot = rt->CreateGameObject("Pilot");
    pilot->SetTag("Player");
    cycle->time = 15.5f;
    menu->PauseGame();
    EXPECT_TRUE(menu->isGamePaused);

    menu->GoHome();
    EXPECT_EQ(ScreenViews().back(), "main_menu");
    EXPECT_FALSE(globals->GetIsInGame());
    EXPECT_TRUE(menu->mainMenu->activeSelf());
    EXPECT_FALSE(menu->pauseMenu->activeSelf());
    EXPECT_FALSE(menu->loadingBg->activeSelf());
    EXPECT_TRUE(gameCanvas->activeSelf());
    // The hour is kept in a static member, 15.5 here, while the sky itself is set to 7 and stopped
    // for the menu.
    EXPECT_FLOAT_EQ(MenuInterface::time, 15.5f);
    EXPECT_FLOAT_EQ(cycle->time, 7);
    EXPECT_TRUE(cycle->isTimeStopped);
    EXPECT_FLOAT_EQ(rt->clock().timeScale(), 1);
    ExpectMenuMix();
    EXPECT_FALSE(missionScreen->isInMission);
    EXPECT_TRUE(mission->exitToMenu);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->time(), 0);
    EXPECT_TRUE(menu->isGamePaused);  // kept until the next Play
    // The tagged object is looked for only after a frame has passed, which gives its removal time
    // to take effect.
    rt->Step();
    EXPECT_EQ(Engine::GameObject::FindWithTag("Player"), nullptr);

    // The reload of the mission and aircraft scenes runs again; the second entry restores the kept hour.
    loadingText->text.clear();
    PlayUntilReady();
    EXPECT_FALSE(menu->isGamePaused);
    EXPECT_TRUE(globals->GetIsInGame());
    // Restored, and running again since: the half second of the entering wait is half a game minute.
    EXPECT_NEAR(cycle->time, 15.5f, 1.0f / 60);
    EXPECT_FALSE(cycle->isTimeStopped);
    ExpectGameMix();
    for (int index = 0; index <= 4; ++index) EXPECT_TRUE(rt->IsSceneLoaded(index)) << index;
}

TEST_F(MenuInterfaceTest, PauseAndResumeRestoreTheChosenGameSpeed) {
    BuildMenu();
    StartChain();
    globals->timeScale = 2;
    PlayUntilReady();
    // The music is started here so that the pause below has something to hold.
    music->Play();

    SaveData::instance()->SetControlMode(SaveData::ControlMode::tilt);
    menu->PauseGame();
    EXPECT_FLOAT_EQ(rt->clock().timeScale(), 0);
    EXPECT_TRUE(menu->pauseMenu->activeSelf());
    EXPECT_TRUE(menu->tiltControlsHelp->activeSelf());
    EXPECT_FALSE(gameCanvas->activeSelf());
    EXPECT_TRUE(music->locallyPaused());
    EXPECT_TRUE(globals->isGamePaused());
    ExpectMenuMix();

    // Set by hand, so the check after ResumeGame shows that resuming lifts it.
    Engine::AudioListener::SetPause(true);
    menu->ResumeGame();
    // Back to 2 and not 1: the chosen speed is kept in globals, as the pause sets the clock itself
    // to 0.
    EXPECT_FLOAT_EQ(rt->clock().timeScale(), 2);
    EXPECT_FALSE(Engine::AudioListener::pause());
    EXPECT_TRUE(gameCanvas->activeSelf());
    EXPECT_FALSE(menu->pauseMenu->activeSelf());
    EXPECT_FALSE(globals->isGamePaused());
    ExpectGameMix();

    SaveData::instance()->SetControlMode(SaveData::ControlMode::joystick);
    menu->PauseGame();
    EXPECT_FALSE(menu->tiltControlsHelp->activeSelf());
}

// Screen views reach analytics as "screen_view" events, only when the name changes.
TEST_F(MenuInterfaceTest, ScreenViewsAreLoggedOnlyWhenTheNameChanges) {
    // Analytics is made ready before the first screen is logged, so that the events can be
    // compared with the log one by one.
    TestSupport::MakeFirebaseReady(*rt);
    BuildMenu();
    menu->LogScreen("main_menu");
    menu->LogScreen("main_menu");
    menu->PauseGame();
    menu->ResumeGame();  // nothing stored yet
    // Passing true also stores the name as the in-game screen, which ResumeGame logs again later;
    // with false, as for aircraft_selection, the stored name stays. With nothing stored ResumeGame
    // logs "resume".
    menu->LogScreen("ingame_on_foot", true);
    menu->LogScreen("ingame_on_foot", true);
    menu->PauseGame();
    // A second pause repeats the name "pause" and adds no view.
    menu->PauseGame();
    menu->ResumeGame();
    menu->LogScreen("aircraft_selection", false);
    menu->PauseGame();
    menu->ResumeGame();  // the stored state, not the last name
    std::vector<std::string> views = ScreenViews();
    EXPECT_EQ(views, (std::vector<std::string>{"main_menu", "pause", "resume", "ingame_on_foot", "pause",
                                               "ingame_on_foot", "aircraft_selection", "pause", "ingame_on_foot"}));
    EXPECT_EQ(menu->lastIngameScreenState, "ingame_on_foot");
    EXPECT_EQ(menu->lastScreenLog, "ingame_on_foot");
    std::vector<std::string> sent;
    for (const auto& event : TestSupport::AnalyticsSent(*rt))
        if (event.name == "screen_view" && event.parameter == "screen_name") sent.push_back(event.text);
    EXPECT_EQ(sent, views);
}

TEST_F(MenuInterfaceTest, OptionsOpenFromTheSaveAndWriteItBack) {
    auto save = SaveData::instance();
    save->SetControlMode(SaveData::ControlMode::tilt);
    save->SetTiltSensivity(7);
    save->SetLeftHandedMode(true);
    BuildMenu();
    save->SetSfxVolume(30);  // changed after the first frame: the options screen reads the save again
    menu->EnableOptionsInterface();
    EXPECT_TRUE(menu->options->activeSelf());
    EXPECT_TRUE(leftHanded->isOn());
    EXPECT_FLOAT_EQ(sensitivity->value(), 7);
    EXPECT_EQ(sensitivityLabel->text, "7");
    EXPECT_FLOAT_EQ(sfxSlider->value(), 30);
    EXPECT_EQ(sfxLabel->text, "30");
    EXPECT_EQ(musicLabel->text, "100");
    // 30 gives (30 - 100) * 0.26 = -18.2 dB.
    EXPECT_NEAR(Db(mixer, "Volume"), -18.2f, 1e-4f);
    EXPECT_TRUE(tilt->isOn());
    EXPECT_FALSE(joystick->isOn());
    EXPECT_TRUE(sensitivity->gameObject()->activeSelf());
    EXPECT_FALSE(modeGroup->allowSwitchOff);

    // Switching to the stick stores it and hides the sensitivity; the switched-off tilt toggle does nothing.
    joystick->SetIsOn(true);
    // The group turns tilt off when joystick goes on, so both toggles change; if the one switched
    // off stored its mode, tilt could win.
    EXPECT_FALSE(tilt->isOn());
    EXPECT_EQ(save->controlModeValue(), SaveData::ControlMode::joystick);
    EXPECT_FALSE(sensitivity->gameObject()->activeSelf());
    // The group cannot be switched off.
    joystick->SetIsOn(false);
    EXPECT_TRUE(joystick->isOn());
    EXPECT_EQ(save->controlModeValue(), SaveData::ControlMode::joystick);

    // Slider values are stored truncated.
    menu->SetTiltSensivity(4.8f);
    EXPECT_EQ(save->tiltSensivity(), 4);
    EXPECT_EQ(sensitivityLabel->text, "4");
    musicSlider->SetValue(0);
    EXPECT_EQ(save->musicVolume(), 0);
    EXPECT_EQ(musicLabel->text, "0");
    EXPECT_FLOAT_EQ(Db(mixer, "MusicVolume"), -80);
    EXPECT_FLOAT_EQ(Db(mixer, "MainMenuParentVolume"), -80);
    musicSlider->SetValue(100);
    EXPECT_FLOAT_EQ(Db(mixer, "MusicVolume"), 0);
    EXPECT_FLOAT_EQ(Db(mixer, "MainMenuParentVolume"), 0);
    menu->SetSFXVolume(99.9f);
    EXPECT_EQ(save->sfxVolume(), 99);

    menu->SetLeftHandedMode(false);
    EXPECT_FALSE(save->leftHandedMode());
    graphics->SetValue(3);
    EXPECT_EQ(save->graphicsTier(), 3);
    // The stored document has every change.
    auto stored = Engine::JsonValue::parse(rt->settings().GetString(SaveData::StorageKey));
    // No save is called for here, so the changes above have to reach the settings store through
    // the setters. Mode 0 is the joystick.
    EXPECT_EQ(stored["_controlMode"], 0);
    EXPECT_EQ(stored["_tiltSensivity"], 4);
    EXPECT_EQ(stored["_musicVolume"], 100);
    EXPECT_EQ(stored["_sfxVolume"], 99);
    EXPECT_EQ(stored["_leftHandedMode"], false);
    EXPECT_EQ(stored["_graphicsTier"], 3);
}

TEST_F(MenuInterfaceTest, ControlModeChangeZeroesTheConnectedAircraftsYokes) {
    BuildMenu();
    auto* input = rt->CreateGameObject("Input")->AddComponent<Game::Input::InputSystem>();
    auto* aircraft = rt->CreateGameObject("Cessna")->AddComponent<Game::Control::AircraftInput>();
    // No controlled object: nothing to reset.
    menu->SetTilt(true);
    EXPECT_EQ(SaveData::instance()->controlModeValue(), SaveData::ControlMode::tilt);

    // From here the menu has an aircraft to reset. Its yoke is given a non-zero value before each
    // change, so that a reset shows.
    input->SetController(aircraft);
    aircraft->tiltToSteer = false;
    aircraft->yoke = Engine::Vector2{0.6f, -0.4f};
    menu->SetTilt(false);  // a toggle switching off does nothing
    EXPECT_EQ(aircraft->yoke, (Engine::Vector2{0.6f, -0.4f}));
    menu->SetJoystick(true);
    EXPECT_EQ(aircraft->yoke, (Engine::Vector2{0, 0}));

    aircraft->tiltToSteer = true;
    aircraft->yoke = Engine::Vector2{0.3f, 0.3f};
    menu->SetTilt(true);
    EXPECT_EQ(aircraft->yoke, (Engine::Vector2{0, 0}));
}

TEST_F(MenuInterfaceTest, QualityNoticeAndMessagePanel) {
    BuildMenu();
    gameCanvas->SetActive(true);
    menu->EnableQualityNotice();
    EXPECT_FALSE(gameCanvas->activeSelf());
    EXPECT_FLOAT_EQ(rt->clock().timeScale(), 0);
    EXPECT_TRUE(menu->qualityNotice->activeSelf());

    menu->ShowPurchaseUI("10000 coins added");
    EXPECT_TRUE(menu->purchaseUI->activeSelf());
    EXPECT_EQ(menu->purchaseText->text, "10000 coins added");
}

TEST_F(MenuInterfaceTest, AMenuWithoutWidgetsOrManagersSkipsWhatIsMissing) {
    // With no canvases listed and none of the menu's references set, the calls below have to pass
    // over the missing widgets.
    globals->canvases.clear();
    auto* bare = rt->CreateGameObject("Bare Menu")->AddComponent<MenuInterface>();
    rt->Step();
    bare->SetLoadingText("Loading.. (core)");
    bare->PlayGame();
    bare->PauseGame();
    bare->ResumeGame();
    bare->EnableOptionsInterface();
    bare->SetTilt(true);
    bare->SetSFXVolume(40);
    bare->SetMixerVolume();
    bare->EnableQualityNotice();
    bare->ShowPurchaseUI("x");
    bare->ShowCoinRewardAdvert();
    bare->GoHome();
    // Ten frames also give the per-frame work and the delayed hiding of the canvases, due after
    // 0.05 s, time to run.
    rt->StepFrames(10);
    EXPECT_EQ(sink->Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(SaveData::instance()->sfxVolume(), 40);
}

// The authored first scene: every widget the hub reads is there, the mixer has its parameters, and the
// start-up runs to the main menu with the menu music playing on the menu mix.
TEST(MenuInterfaceStartScene, AuthoredMenuComesUp) {
    Engine::Log::SetStderrEnabled(false);
    Engine::RuntimeOptions o;
    // The content folder is taken from the source tree through a path the build defines, so the
    // test does not depend on the working directory.
    o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
    o.loadFirstScene = true;
    Engine::Runtime rt{std::move(o)};
    rt.Step();
    EXPECT_EQ(rt.contentError(), "");
    MenuInterface* menu = MenuInterface::FindInstance();
    ASSERT_NE(menu, nullptr);
    std::vector<std::pair<const char*, bool>> authored = {
        {"mainMenu", bool(menu->mainMenu)}, {"gameLoading", bool(menu->gameLoading)}, {"play", bool(menu->play)},
        {"loadingBg", bool(menu->loadingBg)}, {"loadingBar", bool(menu->loadingBar)},
        {"loadingText", bool(menu->loadingText)}, {"source", bool(menu->source)},
        {"continueButton", bool(menu->continueButton)}, {"noAdsLoadingText", bool(menu->noAdsLoadingText)},
        {"pauseMenu", bool(menu->pauseMenu)}, {"tiltControlsHelp", bool(menu->tiltControlsHelp)},
        {"options", bool(menu->options)}, {"joystickToSteer", bool(menu->joystickToSteer)},
        {"tiltToSteer", bool(menu->tiltToSteer)}, {"tiltSensivity", bool(menu->tiltSensivity)},
        {"leftHandedMode", bool(menu->leftHandedMode)}, {"gfx", bool(menu->gfx)}, {"gfxText", bool(menu->gfxText)},
        {"sfx", bool(menu->sfx)}, {"music", bool(menu->music)}, {"sfxMixer", bool(menu->sfxMixer)},
        {"purchaseUI", bool(menu->purchaseUI)}, {"purchaseText", bool(menu->purchaseText)}};
    // A missing field does not stop the loop, so one run reports all of them by name.
    for (auto& [name, set] : authored) EXPECT_TRUE(set) << name;
    // Fatal, because the mixer is used directly below.
    ASSERT_TRUE(menu->sfxMixer);
    for (const char* name : {"Volume", "MusicVolume", "MainMenuParentVolume", "SFXVolume", "MusicParentVolume", "MainMenuVolume"}) {
        float db = 1;
        EXPECT_TRUE(menu->sfxMixer->GetFloat(name, db)) << name;
    }
    EXPECT_TRUE(menu->gameLoading->activeSelf());
    // Two toggles without a group would also compare equal, so the group is checked for null as
    // well.
    EXPECT_TRUE(menu->joystickToSteer->group() == menu->tiltToSteer->group() && menu->tiltToSteer->group() != nullptr);

    // The consent flow hands over to the main menu.
    ASSERT_TRUE(rt.StepUntil([&] { return menu->mainMenu->activeSelf(); }, 1200));
    EXPECT_FALSE(menu->gameLoading->activeSelf());
    EXPECT_TRUE(menu->source->isPlaying());
    ASSERT_NE(menu->source->outputAudioMixerGroup(), nullptr);
    // The source must play through the same mixer that the menu controls, or the mix would not
    // affect it.
    EXPECT_EQ(menu->source->outputAudioMixerGroup()->audioMixer(), menu->sfxMixer.Get());
    float db = 1;
    menu->sfxMixer->GetFloat("MainMenuVolume", db);
    EXPECT_FLOAT_EQ(db, 0);

    menu->play->Press();
    EXPECT_TRUE(menu->loadingBg->activeSelf());
    EXPECT_FALSE(menu->mainMenu->activeSelf());
    EXPECT_FALSE(menu->gameLoading->activeSelf());
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace
