#pragma once
// The screen shown while the player walks; others fill and bind its widgets.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class CharacterControlInterface : public Foundation::SceneSingleton<CharacterControlInterface> {
public:
    // Shows or hides the mission brief with its banner frame, and the centre banner with it.
    void SetMissionMenuActive(bool active);

    Engine::Ref<Engine::GameObject> _interface;
    Engine::Ref<Engine::Component> selectAircraft;
    Engine::Ref<Engine::GameObject> missionPopup;
    Engine::Ref<Engine::GameObject> sideMissionPopup;
    Engine::Ref<Engine::GameObject> missionMenu;
    Engine::Ref<Engine::GameObject> startMissionPlaceholder;
};

}  // namespace Game::UI
