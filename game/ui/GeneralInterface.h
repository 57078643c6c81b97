#pragma once
// The in-game screen shell; so far its root, which the aircraft selection hides while its screen is open,
// the next-mission button's label and its teleport prompt, and the clock.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class GeneralInterface : public Foundation::SceneSingleton<GeneralInterface> {
public:
    void ActivateInterface();
    void DeactivateInterface();

    Engine::Ref<Engine::GameObject> _interface;
    Engine::Ref<Engine::Text> nextMissionText;
    Engine::Ref<Engine::GameObject> nextMissionPrompt;
    Engine::Ref<Engine::Text> nextMissionPromptText;
    // Written by the day and night cycle.
    Engine::Ref<Engine::Text> clock;
};

}  // namespace Game::UI
