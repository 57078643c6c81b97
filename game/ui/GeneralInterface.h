#pragma once
// The in-game screen shell; so far the next-mission button's label and its teleport prompt.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class GeneralInterface : public Foundation::SceneSingleton<GeneralInterface> {
public:
    Engine::Ref<Engine::Text> nextMissionText;
    Engine::Ref<Engine::GameObject> nextMissionPrompt;
    Engine::Ref<Engine::Text> nextMissionPromptText;
};

}  // namespace Game::UI
