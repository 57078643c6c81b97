#pragma once
// The menu hub: main menu, loading screen, pause, options and the audio mixes.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/SceneSingleton.h"

namespace Engine {
class AudioMixer;
class AudioSource;
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace Engine

namespace Game::UI {

class MenuInterface : public Foundation::SceneSingleton<MenuInterface> {
public:
    // The mixer's exposed parameters, in decibels.
    static constexpr const char* EffectsVolumeParameter = "Volume";
    static constexpr const char* MusicVolumeParameter = "MusicVolume";
    static constexpr const char* MainMenuMusicVolumeParameter = "MainMenuParentVolume";
    static constexpr const char* EffectsGroupParameter = "SFXVolume";
    static constexpr const char* MusicGroupParameter = "MusicParentVolume";
    static constexpr const char* MainMenuGroupParameter = "MainMenuVolume";

    void Awake() override;
    void Start() override;
    void Update() override;

    void ActivateInterface();
    void DeactivateInterface();
    void PlayGame();
    // The game's one screen-view entry, written to the log until analytics takes it; a name equal to the last
    // one is dropped.
    void LogScreen(const std::string& screenName, bool storeAsIngameState = false);
    void LogLastIngameState(const std::string& fallback);
    void PauseGame();
    void ResumeGame();
    void GoHome();
    void EnableMainMenuMusic();
    void EnableInGameMusic();
    // The level flow stops the menu music on the first entry.
    void StopMenuMusic();
    void SetMixerVolume();
    void DisableGameCanvas();
    void EnableQualityNotice();
    void EnableOptionsInterface();
    void SetTilt(bool t);
    void SetJoystick(bool t);
    void SetTiltSensivity(float sense);
    void SetLeftHandedMode(bool t);
    void SetSFXVolume(float vol);
    void SetMusicVolume(float vol);
    void ShowCoinRewardAdvert();
    void ShowPurchaseUI(const std::string& text);
    // The level flow's loading texts; skipped without a label.
    void SetLoadingText(const std::string& text);

    // Slider value 0..100 to decibels: 100 is 0 dB, 0 is silence at -80 dB.
    static float VolumeToDecibels(float volume);
    // One frame of the loading bar: creeps ahead of the real progress, catches up at 1 per second.
    static float NextLoadingBarValue(float bar, float progress, float dt, float minProgressIncrement);

    Engine::Ref<Engine::GameObject> mainMenu;
    Engine::Ref<Engine::GameObject> gameLoading;
    Engine::Ref<Engine::Button> play;
    Engine::Ref<Engine::GameObject> loadingBg;
    Engine::Ref<Engine::Slider> loadingBar;
    Engine::Ref<Engine::Text> loadingText;
    Engine::Ref<Engine::GameObject> personalization;
    Engine::Ref<Engine::AudioSource> source;
    Engine::Ref<Engine::GameObject> rewardAdNotReady;
    Engine::Ref<Engine::GameObject> continueButton;
    Engine::Ref<Engine::GameObject> noAdsLoadingText;
    Engine::Ref<Engine::GameObject> ratingScreen;
    Engine::Ref<Engine::Button> next;
    Engine::Ref<Engine::Button> previous;
    Engine::Ref<Engine::Button> buy;
    Engine::Ref<Engine::Button> buyStar;
    std::vector<Engine::Ref<Engine::Toggle>> characterSelections;
    float minProgressIncrement = 0.19f;
    float internalProgress = 0;
    bool hasClickedPlay = false;
    std::string lastScreenLog;
    std::string lastIngameScreenState;
    Engine::Ref<Engine::GameObject> pauseMenu;
    // Help panel for tilt steering.
    Engine::Ref<Engine::GameObject> tiltControlsHelp;
    bool isGamePaused = false;
    Engine::Ref<Engine::GameObject> qualityNotice;
    // The time of day kept while the player is in the menu.
    static inline float time = 7;
    Engine::Ref<Engine::GameObject> options;
    Engine::Ref<Engine::Toggle> joystickToSteer;
    Engine::Ref<Engine::Toggle> tiltToSteer;
    Engine::Ref<Engine::Slider> tiltSensivity;
    Engine::Ref<Engine::Text> tiltSensivityText;
    Engine::Ref<Engine::Toggle> leftHandedMode;
    Engine::Ref<Engine::Slider> gfx;
    Engine::Ref<Engine::Text> gfxText;
    Engine::Ref<Engine::Slider> sfx;
    Engine::Ref<Engine::Text> sfxText;
    Engine::Ref<Engine::Slider> music;
    Engine::Ref<Engine::Text> musicText;
    Engine::Ref<Engine::AudioMixer> sfxMixer;
    Engine::Ref<Engine::GameObject> purchaseUI;
    Engine::Ref<Engine::Text> purchaseText;

private:
    Engine::GameObject* GameCanvas() const;
    void SetGameCanvasActive(bool active);
    void SetMix(float effects, float music, float mainMenu);
    void SetMixerParameter(const char* name, float decibels);
    void ShowSensitivityForMode();
    void ShowTiltHelp(bool shown);
    void SetGraphics(float tier);
    void ZeroControlledYokes();
    Engine::Routine EnterGameRoutine();
    Engine::Routine HideSmartBannerRoutine();
};

}  // namespace Game::UI
