#pragma once
// The screen shown while the player walks; others fill and bind its widgets.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class CharacterControlInterface : public Foundation::SceneSingleton<CharacterControlInterface> {
public:
    void Start() override;

    void ActivateInterface();
    void DeactivateInterface();
    // Shows or hides the mission brief with its banner frame, and the centre banner with it.
    void SetMissionMenuActive(bool active);
    // True only the first time in a run.
    bool ShowFirstMissionPrompt();
    void TakePlayerToFirstMission();
    void DisableFreeFlight();

    Engine::Ref<Engine::GameObject> _interface;
    Engine::Ref<Engine::Button> entervehicle;
    Engine::Ref<Engine::Button> selectAircraft;
    Engine::Ref<Engine::GameObject> freeFlight;
    Engine::Ref<Engine::GameObject> firstMissionPrompt;
    Engine::Ref<Engine::GameObject> missionPopup;
    Engine::Ref<Engine::Text> missionName;
    Engine::Ref<Engine::Text> missionDescription;
    Engine::Ref<Engine::Button> acceptMission;
    Engine::Ref<Engine::GameObject> missionMenu;
    Engine::Ref<Engine::Text> missionNameM;
    Engine::Ref<Engine::Text> missionDescriptionM;
    Engine::Ref<Engine::Text> star1;
    Engine::Ref<Engine::Text> star2;
    Engine::Ref<Engine::Text> star3;
    Engine::Ref<Engine::Button> startMission;
    Engine::Ref<Engine::Button> cancelMission;
    Engine::Ref<Engine::GameObject> startMissionPlaceholder;
    Engine::Ref<Engine::GameObject> sideMissionPopup;
    Engine::Ref<Engine::Button> acceptSideMission;
    Engine::Ref<Engine::GameObject> sideMissionMenu;
    Engine::Ref<Engine::Button> startSideMission;
    Engine::Ref<Engine::Button> cancelSideMission;
    Engine::Ref<Engine::GameObject> startSideMissionPlaceholder;
    Engine::Ref<Engine::Button> accept;
    Engine::Ref<Engine::Button> decline;

    // Not stored: every run shows the prompt once.
    bool hasShownFirstMissionPrompt = false;

private:
    Engine::Routine HideFreeFlightLater();
};

}  // namespace Game::UI
