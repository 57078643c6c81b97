#pragma once
// The menu hub: main menu, loading screen, pause, options and the audio mixes.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class MenuInterface : public Foundation::SceneSingleton<MenuInterface> {
public:
    void SetLoadingText(const std::string& text) { loadingLabel = text; }
    void EnableInGameMusic() {}
    void StopMenuMusic() {}

    // Help panel for tilt steering.
    Engine::Ref<Engine::GameObject> tiltControlsHelp;
    Engine::Ref<Engine::GameObject> continueButton;
    Engine::Ref<Engine::GameObject> noAdsLoadingText;
    std::string loadingLabel;
    float internalProgress = 1;
    bool isGamePaused = false;
    // The time of day kept while the player is in the menu.
    static inline float time = 7;
};

}  // namespace Game::UI
