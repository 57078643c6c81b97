#pragma once
// The mission screen, and the two values that say what the player is doing.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class MissionInterface : public Foundation::SceneSingleton<MissionInterface> {
public:
    enum class INGAME_STATE { ON_FOOT = 0, MISSION = 1, SIDE_MISSION = 2, FREEFLIGHT = 3 };

    void ActivateInterface();
    void DeactivateInterface();

    Engine::Ref<Engine::GameObject> _interface;
    // The finish screen's continue button.
    Engine::Ref<Engine::Component> _continue;
    bool isInMission = false;
    INGAME_STATE ingameState = INGAME_STATE::ON_FOOT;
};

}  // namespace Game::UI
