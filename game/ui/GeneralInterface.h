#pragma once
// The in-game screen shell: the widgets free play, missions and the delivery side mission share, and the timed
// hint toward the next mission (its button 90 s after the start or the last mission, its pointer once after 480 s).
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::Core {
class TypeWriter;
}  // namespace Game::Core

namespace Game::UI {

class GeneralInterface : public Foundation::SceneSingleton<GeneralInterface> {
public:
    static constexpr float NextMissionDelay = 90;
    static constexpr float NewMissionPointerDelay = 480;

    // What the centre-banner layout measures the free screen area from.
    struct UniversalSquareBannerSettings {
        Engine::Ref<Engine::CanvasScaler> containingCanvas;
        Engine::Ref<Engine::RectTransform> sideBarRectTransform;
        Engine::Ref<Engine::RectTransform> bottomButtonRectTransform;
        Engine::Vector2 adMarginPixels;
    };

    void Update() override;

    void ActivateInterface();
    void DeactivateInterface();
    void ShowFreeFlightBrief();

    Engine::Ref<Engine::GameObject> _interface;
    // The mission button group: hidden while a mission runs.
    Engine::Ref<Engine::GameObject> missions;
    Engine::Ref<Engine::GameObject> dropSupplyPointer;
    Engine::Ref<Engine::GameObject> starCollectedUI;
    Engine::Ref<Engine::GameObject> sideMissionPrompt;
    Engine::Ref<Engine::Button> nextMission;
    Engine::Ref<Engine::Text> nextMissionText;
    Engine::Ref<Engine::GameObject> nextMissionPrompt;
    Engine::Ref<Engine::Text> nextMissionPromptText;
    Engine::Ref<Engine::GameObject> newMissionPointer;
    // Written by the day and night cycle.
    Engine::Ref<Engine::Text> clock;
    Engine::Ref<Game::Core::TypeWriter> commandLine;
    Engine::Ref<Engine::GameObject> freeflight;
    Engine::Ref<Engine::GameObject> continuePlaceholder;
    // Game time at the last frame spent in a mission, and game time counted by this screen.
    float lastTime = 0;
    float time = 0;
    bool hasShownNewMissionPointer = false;
    UniversalSquareBannerSettings universalSquareBannerSettings;
};

}  // namespace Game::UI
