/*
 * Runs the main menu, the pause menu and the options screen, and the passage between them and the
 * game. PlayGame resets the loading bar and starts a routine that enters the level once it is
 * ready, while Update moves the bar. PauseGame, ResumeGame and GoHome each set the time scale, the
 * game canvas, the audio mix and the isGamePaused or in-game state that go with their screen, so
 * these have to be kept in step. Option handlers write to SaveData first and then refresh the
 * labels, mixer or layout that depend on the value.
 */
#include "game/ui/MenuInterface.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/ads/RewardAdsManager.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputGyro.h"
#include "game/aircraft/InputSystem.h"
#include "game/crosspromo/IAS_Manager.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/GraphicsManager.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/DeliveryAgency.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/ui/CharacterSelectionSystem.h"
#include "game/ui/InterfaceSFX.h"
#include "game/ui/LeftHandedModeManager.h"

namespace Game::UI {
namespace {

using Foundation::SaveData;

// The kept time of day belongs to one run of the engine.
[[maybe_unused]] const bool timeReset = Engine::ResetWhenRuntimeEnds(MenuInterface::time);

// An empty reference is skipped, so the callers below need no null checks of their own.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(active);
}

void SetLabel(const Engine::Ref<Engine::Text>& label, int value) {
    if (Engine::Text* text = label.Get()) text->SetText(std::to_string(value));
}

// The chosen game speed, or normal speed without the global state.
float ChosenTimeScale() {
    auto* globals = Foundation::GlobalVariables::FindInstance();
    return globals != nullptr ? globals->timeScale : 1.0f;
}

void RecalibrateTilt() {
    if (auto* gyro = InputGyro::FindInstance()) gyro->calibrateAccelerometer();
}

}  // namespace

// Maps a 0 to 100 volume to decibels along a straight line: 100 gives 0 dB, 50 gives -13 and 1
// gives -25.74. Zero uses the steeper factor to land on -80, the level SetMix also uses to mute a
// group.
float MenuInterface::VolumeToDecibels(float volume) {
    return (volume - 100.0f) / 100.0f * (volume == 0 ? 80.0f : 26.0f);
}

// Computes the bar's next position from its present one, the real progress and the frame time,
// without touching any state. Behind the real progress it climbs by one full bar per second; level
// with it or ahead, it creeps.
float MenuInterface::NextLoadingBarValue(float bar, float progress, float dt, float minIncrement) {
    // Clamping does not remove a NaN, so that is turned into 0 before it can spread into the bar.
    float t = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    float next;
    if (t <= bar) {
        // Creeps on, slowing to a halt `minIncrement` ahead of the real progress.
        float f = minIncrement > 0 ? std::clamp((t + minIncrement - bar) / minIncrement, 0.0f, 1.0f) : 0.0f;
        // Creep speed is a tenth of the bar per second at most. With t = 0.5, minIncrement = 0.1
        // and bar = 0.55, f is 0.5 and the speed 0.05 per second. The outer limit also pulls the
        // bar back if the real progress has dropped well below it.
        next = std::min(bar + dt * 0.1f * f, t + minIncrement);
    } else if (std::fabs(t - bar) <= dt) {
        // Less than one step away, so it lands exactly on the target instead of overshooting.
        next = t;
    } else {
        next = bar + dt;
    }
    // Near the end t + minIncrement can exceed 1, for example 0.95 + 0.1, so the result is capped
    // at a full bar.
    return std::min(next, 1.0f);
}

void MenuInterface::Awake() {
    SceneSingleton<MenuInterface>::Awake();
    // Only the instance held as the singleton may subscribe; a duplicate stops here, after the
    // base class has dealt with it.
    if (!IsAlive() || Stored().Get() != this) return;
    // Keeps the tilt help in step when the control mode changes, even while the pause menu is
    // already open; PauseGame sets it for the moment of opening.
    SaveData::OnControlMode().tiltHelp.Subscribe(
        this, [this](SaveData::ControlMode mode) { ShowTiltHelp(mode == SaveData::ControlMode::tilt); });
}

void MenuInterface::ShowTiltHelp(bool shown) { SetActive(tiltControlsHelp, shown); }

// Connects the widgets to their handlers, loads the saved volumes into the sliders and puts the
// audio and canvas into their menu state. Each widget is optional.
void MenuInterface::Start() {
    if (Engine::Button* button = play.Get()) button->onClick.AddListener(this, &MenuInterface::PlayGame);
    if (Engine::Toggle* toggle = tiltToSteer.Get()) toggle->onValueChanged.AddListener(this, &MenuInterface::SetTilt);
    if (Engine::Toggle* toggle = joystickToSteer.Get())
        toggle->onValueChanged.AddListener(this, &MenuInterface::SetJoystick);
    if (Engine::Slider* slider = tiltSensivity.Get())
        slider->onValueChanged.AddListener(this, &MenuInterface::SetTiltSensivity);
    // The graphics slider drives the tier; the graphics manager writes the slider back without notice.
    if (Engine::Slider* slider = gfx.Get()) slider->onValueChanged.AddListener(this, &MenuInterface::SetGraphics);
    if (Engine::Slider* slider = sfx.Get()) {
        // The listener goes on before the saved value is set, so any change event SetValue raises
        // already reaches the handler.
        slider->onValueChanged.AddListener(this, &MenuInterface::SetSFXVolume);
        slider->SetValue(static_cast<float>(SaveData::instance()->sfxVolume()));
    }
    if (Engine::Slider* slider = music.Get()) {
        slider->onValueChanged.AddListener(this, &MenuInterface::SetMusicVolume);
        slider->SetValue(static_cast<float>(SaveData::instance()->musicVolume()));
    }
    if (auto* globals = Foundation::GlobalVariables::FindInstance()) globals->ShowBottomBanner();
    EnableMainMenuMusic();
    // Delayed, so the game canvas is still active for a moment after Start instead of being
    // switched off within it.
    Invoke("DisableGameCanvas", 0.05f, [this] { DisableGameCanvas(); });
    // Reads the sliders directly, so the mixer gets the saved volumes whether or not SetValue
    // raised an event. It therefore has to follow the SetValue calls above.
    SetMixerVolume();
}

void MenuInterface::Update() {
    // A full bar ends the work until PlayGame sets internalProgress back to 0.
    if (internalProgress >= 1) return;
    auto* level = Foundation::LevelManager::FindInstance();
    // Without a level manager the progress counts as 0, and the bar creeps no further than
    // minProgressIncrement.
    float progress = level != nullptr ? level->progress : 0.0f;
    // Unscaled time lets the bar move even when the game's time scale is 0.
    internalProgress =
        NextLoadingBarValue(internalProgress, progress, Engine::Time::unscaledDeltaTime(), minProgressIncrement);
    if (Engine::Slider* bar = loadingBar.Get()) bar->SetValue(internalProgress);
}

void MenuInterface::ActivateInterface() { SetActive(mainMenu, true); }
void MenuInterface::DeactivateInterface() { SetActive(mainMenu, false); }

void MenuInterface::SetLoadingText(const std::string& text) {
    if (Engine::Text* label = loadingText.Get()) label->SetText(text);
}

// Leaves the menu for the game: shows the loading screen, restores the game's speed and canvas,
// and hands the actual entry to EnterGameRoutine, which waits for the level. The rest of this
// method runs without waiting for it.
void MenuInterface::PlayGame() {
    LogScreen("menu_to_game_loading");

    // Going below 1 is what sets Update's bar animation going again.
    internalProgress = 0;
    if (Engine::Slider* bar = loadingBar.Get()) bar->SetValue(0);
    if (auto* level = Foundation::LevelManager::FindInstance()) level->isLoadingActive = true;
    SetActive(loadingBg, true);
    hasClickedPlay = true;

    RecalibrateTilt();
    // GoHome leaves the scale at 1 and a pause leaves it at 0, so the player's chosen speed has to
    // be put back here.
    Engine::Time::SetTimeScale(ChosenTimeScale());

    SetActive(gameLoading, false);
    SetGameCanvasActive(true);

    StartCoroutine(EnterGameRoutine());

    isGamePaused = false;
    StartCoroutine(HideSmartBannerRoutine());

    // Undone by GoHome, which enables the selection again.
    if (auto* selection = CharacterSelectionSystem::FindInstance()) selection->Disable();
    if (auto* onFoot = CharacterControlInterface::FindInstance()) {
        if (Engine::Component* select = onFoot->selectAircraft.Get()) select->gameObject()->SetActive(false);
        SetActive(onFoot->sideMissionPopup, false);
        SetActive(onFoot->missionPopup, false);
    }
}

// Polls ten times a second until the level is ready, lets one more frame pass and then enters it.
Engine::Routine MenuInterface::EnterGameRoutine() {
    while (true) {
        // Looked up anew on every pass, because the manager may be gone after a wait; in that case
        // the routine ends without entering.
        auto* level = Foundation::LevelManager::FindInstance();
        if (level == nullptr) co_return;
        if (level->isGameReady()) break;
        co_await Engine::WaitForSeconds(0.1f);
    }
    co_await Engine::NextFrame();
    if (auto* level = Foundation::LevelManager::FindInstance()) level->EnterGame();
}

Engine::Routine MenuInterface::HideSmartBannerRoutine() {
    // The globals are looked up after the wait, not before, so no pointer is carried across the
    // three frames.
    co_await Engine::WaitForFrames{3};
    if (auto* globals = Foundation::GlobalVariables::FindInstance()) globals->HideSmartBanner();
}

// Reports a screen view, leaving out immediate repeats: pause, pause gives one entry, while pause,
// resume, pause gives three.
void MenuInterface::LogScreen(const std::string& screenName, bool storeAsIngameState) {
    // A repeat returns before storeAsIngameState is looked at, so it does not change the
    // remembered in-game screen either.
    if (screenName == lastScreenLog) return;
    lastScreenLog = screenName;
    if (storeAsIngameState) lastIngameScreenState = screenName;
    Engine::Log::Info("Screen view: " + screenName);
    FirebaseAnalyticsManager::LogScreen(screenName);
}

// Reports the in-game screen that was showing before a menu covered it, or the fallback if none
// has been stored yet.
void MenuInterface::LogLastIngameState(const std::string& fallback) {
    LogScreen(lastIngameScreenState.empty() ? fallback : lastIngameScreenState);
}

// Freezes the game behind the pause menu. ResumeGame and GoHome are the two ways out, and whatever
// is stopped here must be set again in both.
void MenuInterface::PauseGame() {
    LogScreen("pause");
    SetActive(pauseMenu, true);
    EnableMainMenuMusic();
    // Read from the save each time, since the control mode may have changed since the last pause.
    SetActive(tiltControlsHelp, SaveData::instance()->controlMode() == SaveData::ControlMode::tilt);
    Engine::Time::SetTimeScale(0);
    SetGameCanvasActive(false);
    // The mix set above mutes the game's groups and opens the menu's, so the menu track is paused
    // as well. It holds its position until it is played again.
    if (Engine::AudioSource* menuMusic = source.Get()) menuMusic->Pause();
    isGamePaused = true;
}

// Reverses PauseGame: time, canvas, menu and mix go back to their in-game state. The tilt is
// recalibrated too, as on entering the game.
void MenuInterface::ResumeGame() {
    LogLastIngameState("resume");
    // Returns to the chosen speed, not simply to 1.
    Engine::Time::SetTimeScale(ChosenTimeScale());
    // Lifts the global audio pause, which PauseGame does not set itself.
    Engine::AudioListener::SetPause(false);
    RecalibrateTilt();
    SetGameCanvasActive(true);
    if (auto* globals = Foundation::GlobalVariables::FindInstance()) globals->RefreshAds();
    SetActive(pauseMenu, false);
    isGamePaused = false;
    EnableInGameMusic();
}

// Tears the running game down to the main menu. It can follow a pause, so time scale, pause menu
// and music are all set outright instead of relying on what they were.
void MenuInterface::GoHome() {
    LogScreen("main_menu");
    if (IAS_Manager* promotion = IAS_Manager::instance()) promotion->RefreshBanners(IASAdSize::Square, false);

    SetGameCanvasActive(true);
    auto* globals = Foundation::GlobalVariables::FindInstance();
    // Marked as out of the game before the bottom banner is requested further down.
    if (globals != nullptr) globals->SetIsInGame(false);
    SetActive(pauseMenu, false);
    SetActive(mainMenu, true);

    if (Foundation::TimeCycle* cycle = Foundation::TimeCycle::Instance()) {
        // The game's time of day must be saved before SetTime overwrites it. The cycle is then
        // stopped, so the menu stays at 7.
        time = cycle->time;
        cycle->SetTime(7);
        cycle->isTimeStopped = true;
    }

    // The menu runs at normal speed whatever game speed was chosen; after a pause the scale would
    // otherwise still be 0.
    Engine::Time::SetTimeScale(1);
    EnableMainMenuMusic();

    if (auto* level = Foundation::LevelManager::FindInstance()) level->GoHome();

    // GeneralInterface reads this flag every frame to time its next-mission hint, so leaving it
    // set would keep that hint back.
    if (auto* missionScreen = MissionInterface::FindInstance()) missionScreen->isInMission = false;
    if (globals != nullptr) globals->ShowBottomBanner();
    SetActive(loadingBg, false);

    if (auto* selection = CharacterSelectionSystem::FindInstance()) selection->Enable();
    if (auto* agency = Game::Systems::SideMissions::DeliveryAgency::FindInstance()) agency->EnableExitedToMenu();

    if (auto* mission = Engine::FindObjectOfType<Game::Systems::Missions::Mission>()) mission->ExitToMenu();

    // Comes after the level, delivery and mission code has been told of the exit, so those calls
    // run before the player object is destroyed.
    if (Engine::GameObject* pilot = Engine::GameObject::FindWithTag("Player")) Engine::Object::Destroy(pilot);

    if (Engine::AudioSource* menuMusic = source.Get()) {
        menuMusic->Play();
        // A pause may have left the track part way through, so it is rewound to begin again.
        menuMusic->SetTime(0);
    }
}

// Sets the level of three mixer groups at once, in decibels: 0 leaves a group as it is and -80
// mutes it. These parameters are separate from the volume ones, so switching between menu and game
// never overwrites the player's volumes.
void MenuInterface::SetMix(float effects, float musicGroup, float mainMenu) {
    SetMixerParameter(EffectsGroupParameter, effects);
    SetMixerParameter(MusicGroupParameter, musicGroup);
    SetMixerParameter(MainMenuGroupParameter, mainMenu);
}

void MenuInterface::SetMixerParameter(const char* name, float decibels) {
    if (Engine::AudioMixer* mixer = sfxMixer.Get()) mixer->SetFloat(name, decibels);
}

// Mutes effects and game music and opens the menu group; EnableInGameMusic below is the exact
// reverse.
void MenuInterface::EnableMainMenuMusic() { SetMix(-80, -80, 0); }
void MenuInterface::EnableInGameMusic() { SetMix(0, 0, -80); }

void MenuInterface::StopMenuMusic() {
    if (Engine::AudioSource* menuMusic = source.Get()) menuMusic->Stop();
}

// Carries the sliders' present values into the mixer. A missing slider leaves its parameter
// unchanged.
void MenuInterface::SetMixerVolume() {
    if (Engine::Slider* slider = sfx.Get()) SetMixerParameter(EffectsVolumeParameter, VolumeToDecibels(slider->value()));
    // One slider governs both the game's and the menu's music, so the two parameters always get
    // the same level.
    if (Engine::Slider* slider = music.Get()) {
        float decibels = VolumeToDecibels(slider->value());
        SetMixerParameter(MusicVolumeParameter, decibels);
        SetMixerParameter(MainMenuMusicVolumeParameter, decibels);
    }
}

// The first entry of the global canvas list is taken as the game canvas, so the order of that list
// matters. Returns null when there are no globals or the list is empty, since front() on an empty
// vector is undefined.
Engine::GameObject* MenuInterface::GameCanvas() const {
    auto* globals = Foundation::GlobalVariables::FindInstance();
    if (globals == nullptr || globals->canvases.empty()) return nullptr;
    return globals->canvases.front().Get();
}

void MenuInterface::SetGameCanvasActive(bool active) {
    if (Engine::GameObject* canvas = GameCanvas()) canvas->SetActive(active);
}

void MenuInterface::DisableGameCanvas() { SetGameCanvasActive(false); }

// Stops time and hides the game canvas behind the notice. PlayGame and ResumeGame each restore
// both.
void MenuInterface::EnableQualityNotice() {
    DisableGameCanvas();
    Engine::Time::SetTimeScale(0);
    SetActive(qualityNotice, true);
}

// Goes by the toggle, not by the saved mode, so it must be called after the toggle has been set.
// Without a tilt toggle the slider is hidden.
void MenuInterface::ShowSensitivityForMode() {
    Engine::Slider* slider = tiltSensivity.Get();
    if (slider == nullptr) return;
    Engine::Toggle* tilt = tiltToSteer.Get();
    slider->gameObject()->SetActive(tilt != nullptr && tilt->isOn());
}

// Opens the options and fills every control from the save, so the screen shows the stored values
// even if they changed while it was closed.
void MenuInterface::EnableOptionsInterface() {
    auto save = SaveData::instance();
    SetActive(options, true);
    if (auto* sounds = InterfaceSFX::FindInstance()) sounds->PlayToggle();
    if (Engine::Toggle* toggle = leftHandedMode.Get()) toggle->SetIsOn(save->leftHandedMode());
    if (auto* layout = LeftHandedModeManager::FindInstance()) layout->UpdateLeftHandedMode();
    if (Engine::Slider* slider = tiltSensivity.Get()) slider->SetValue(static_cast<float>(save->tiltSensivity()));
    // Labels are written directly as well, because a slider that already holds the value may raise
    // no change event.
    SetLabel(tiltSensivityText, save->tiltSensivity());
    if (Engine::Slider* slider = sfx.Get()) slider->SetValue(static_cast<float>(save->sfxVolume()));
    SetLabel(sfxText, save->sfxVolume());
    if (Engine::Slider* slider = music.Get()) slider->SetValue(static_cast<float>(save->musicVolume()));
    SetLabel(musicText, save->musicVolume());
    SetMixerVolume();
    // Read once before either toggle is touched: switching one on can run a handler that saves the
    // mode, and both tests should use the same value.
    SaveData::ControlMode mode = save->controlMode();
    if (Engine::Toggle* toggle = tiltToSteer.Get(); toggle != nullptr && mode == SaveData::ControlMode::tilt)
        toggle->SetIsOn(true);
    if (Engine::Toggle* toggle = joystickToSteer.Get(); toggle != nullptr && mode == SaveData::ControlMode::joystick)
        toggle->SetIsOn(true);
    ShowSensitivityForMode();
    // From here on tapping the selected toggle cannot clear it, so one steering mode stays chosen.
    // Done after the saved choice has been switched on.
    for (Engine::Toggle* toggle : {tiltToSteer.Get(), joystickToSteer.Get()})
        if (toggle != nullptr)
            if (Engine::ToggleGroup* group = toggle->group()) group->allowSwitchOff = false;
}

// Clears the steering input of the aircraft under control, so a deflection from the previous
// steering mode does not stay in force after a switch. Does nothing when no object is controlled
// or it has no AircraftInput.
void MenuInterface::ZeroControlledYokes() {
    auto* input = Game::Input::InputSystem::FindInstance();
    Game::Control::IControllable* controlled = input != nullptr ? input->controlObject() : nullptr;
    Engine::GameObject* object = controlled != nullptr ? controlled->self() : nullptr;
    if (object == nullptr) return;
    if (auto* aircraft = object->GetComponent<Game::Control::AircraftInput>()) {
        aircraft->Yoke(Engine::Vector2{0, 0});
        aircraft->Yoke3D(Engine::Vector3{0, 0, 0});
    }
}

void MenuInterface::SetGraphics(float tier) {
    if (auto* graphics = Foundation::GraphicsManager::Instance()) graphics->SetGraphics(tier);
}

void MenuInterface::SetTilt(bool t) {
    // Switching modes also notifies the toggle that goes off; ignoring false leaves the saving to
    // the one that goes on.
    if (!t) return;
    SaveData::instance()->SetControlMode(SaveData::ControlMode::tilt);
    ShowSensitivityForMode();
    ZeroControlledYokes();
}

void MenuInterface::SetJoystick(bool t) {
    if (!t) return;
    SaveData::instance()->SetControlMode(SaveData::ControlMode::joystick);
    ShowSensitivityForMode();
    ZeroControlledYokes();
}

void MenuInterface::SetTiltSensivity(float sense) {
    // The cast drops the fraction, so 42.9 is saved and shown as 42.
    int value = static_cast<int>(sense);
    SaveData::instance()->SetTiltSensivity(value);
    SetLabel(tiltSensivityText, value);
}

void MenuInterface::SetLeftHandedMode(bool t) {
    // Must be saved first, because UpdateLeftHandedMode takes the mode from the save and not from
    // an argument.
    SaveData::instance()->SetLeftHandedMode(t);
    if (auto* layout = LeftHandedModeManager::FindInstance()) layout->UpdateLeftHandedMode();
}

void MenuInterface::SetSFXVolume(float vol) {
    int value = static_cast<int>(vol);
    SaveData::instance()->SetSfxVolume(value);
    SetLabel(sfxText, value);
    // Takes the level from the slider, not from vol, so calling this without moving the slider
    // changes the save and the label but not the mixer.
    SetMixerVolume();
}

void MenuInterface::SetMusicVolume(float vol) {
    int value = static_cast<int>(vol);
    SaveData::instance()->SetMusicVolume(value);
    SetLabel(musicText, value);
    SetMixerVolume();
}

void MenuInterface::ShowCoinRewardAdvert() {
    if (auto* rewards = RewardAdsManager::FindInstance()) rewards->ShowRewardAd("reward_coins");
}

void MenuInterface::ShowPurchaseUI(const std::string& text) {
    SetActive(purchaseUI, true);
    if (Engine::Text* label = purchaseText.Get()) label->SetText(text);
}

}  // namespace Game::UI

using Game::UI::MenuInterface;
// The registered names are plain strings, so renaming a member in C++ leaves its registered name
// unchanged until the string is edited too. Running state such as internalProgress, isGamePaused
// and lastScreenLog is not registered.
AERO_TYPE(Game::UI::MenuInterface, "Game.UI.MenuInterface", Engine::Component) {
    t.Field("mainMenu", &MenuInterface::mainMenu);
    t.Field("gameLoading", &MenuInterface::gameLoading);
    t.Field("play", &MenuInterface::play);
    t.Field("loadingBg", &MenuInterface::loadingBg);
    t.Field("loadingBar", &MenuInterface::loadingBar);
    t.Field("loadingText", &MenuInterface::loadingText);
    t.Field("personalization", &MenuInterface::personalization);
    t.Field("source", &MenuInterface::source);
    t.Field("rewardAdNotReady", &MenuInterface::rewardAdNotReady);
    t.Field("continueButton", &MenuInterface::continueButton);
    t.Field("noAdsLoadingText", &MenuInterface::noAdsLoadingText);
    t.Field("ratingScreen", &MenuInterface::ratingScreen);
    t.Field("next", &MenuInterface::next);
    t.Field("previous", &MenuInterface::previous);
    t.Field("buy", &MenuInterface::buy);
    t.Field("buyStar", &MenuInterface::buyStar);
    t.Field("characterSelections", &MenuInterface::characterSelections);
    // How far the bar may creep ahead of the real progress, as a fraction of the full bar: at 0.05
    // and a progress of 0.5 it halts at 0.55.
    t.Field("minProgressIncrement", &MenuInterface::minProgressIncrement);
    t.Field("pauseMenu", &MenuInterface::pauseMenu);
    t.Field("tiltControlsHelp", &MenuInterface::tiltControlsHelp);
    t.Field("qualityNotice", &MenuInterface::qualityNotice);
    t.Field("options", &MenuInterface::options);
    t.Field("joystickToSteer", &MenuInterface::joystickToSteer);
    t.Field("tiltToSteer", &MenuInterface::tiltToSteer);
    t.Field("tiltSensivity", &MenuInterface::tiltSensivity);
    t.Field("tiltSensivityText", &MenuInterface::tiltSensivityText);
    t.Field("leftHandedMode", &MenuInterface::leftHandedMode);
    t.Field("gfx", &MenuInterface::gfx);
    t.Field("gfxText", &MenuInterface::gfxText);
    t.Field("sfx", &MenuInterface::sfx);
    t.Field("sfxText", &MenuInterface::sfxText);
    t.Field("music", &MenuInterface::music);
    t.Field("musicText", &MenuInterface::musicText);
    t.Field("sfxMixer", &MenuInterface::sfxMixer);
    t.Field("purchaseUI", &MenuInterface::purchaseUI);
    t.Field("purchaseText", &MenuInterface::purchaseText);
    t.Operation("ActivateInterface", &MenuInterface::ActivateInterface);
    t.Operation("DeactivateInterface", &MenuInterface::DeactivateInterface);
    t.Operation("PlayGame", &MenuInterface::PlayGame);
    t.Operation("LogScreen", &MenuInterface::LogScreen);
    t.Operation("PauseGame", &MenuInterface::PauseGame);
    t.Operation("ResumeGame", &MenuInterface::ResumeGame);
    t.Operation("GoHome", &MenuInterface::GoHome);
    t.Operation("EnableMainMenuMusic", &MenuInterface::EnableMainMenuMusic);
    t.Operation("EnableInGameMusic", &MenuInterface::EnableInGameMusic);
    t.Operation("SetMixerVolume", &MenuInterface::SetMixerVolume);
    t.Operation("DisableGameCanvas", &MenuInterface::DisableGameCanvas);
    t.Operation("EnableQualityNotice", &MenuInterface::EnableQualityNotice);
    t.Operation("EnableOptionsInterface", &MenuInterface::EnableOptionsInterface);
    t.Operation("SetTilt", &MenuInterface::SetTilt);
    t.Operation("SetJoystick", &MenuInterface::SetJoystick);
    t.Operation("SetTiltSensivity", &MenuInterface::SetTiltSensivity);
    t.Operation("SetLeftHandedMode", &MenuInterface::SetLeftHandedMode);
    t.Operation("SetSFXVolume", &MenuInterface::SetSFXVolume);
    t.Operation("SetMusicVolume", &MenuInterface::SetMusicVolume);
    t.Operation("ShowCoinRewardAdvert", &MenuInterface::ShowCoinRewardAdvert);
    t.Operation("ShowPurchaseUI", &MenuInterface::ShowPurchaseUI);
}
