#pragma once
// The mission screen, and the two values that say what the player is doing.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/SceneSingleton.h"
#include "game/missions/TypeWriter.h"

namespace Game::UI {

class MissionInterface : public Foundation::SceneSingleton<MissionInterface> {
public:
    enum class INGAME_STATE { ON_FOOT = 0, MISSION = 1, SIDE_MISSION = 2, FREEFLIGHT = 3 };

    void Start() override;

    // Screen-view name of the current state when a controllable connects ("ingame_" + the state in lower case).
    static std::string IngameScreenName();

    void ActivateInterface();
    void DeactivateInterface();
    void DeactivateMissionFinishScreen();

    Engine::Ref<Engine::GameObject> _interface;
    // Tutorial pointers at cockpit controls; the flight guidelines and the missions show them.
    Engine::Ref<Engine::GameObject> enginePointer;
    Engine::Ref<Engine::GameObject> throttlePointer;
    Engine::Ref<Engine::GameObject> steerPointer;
    Engine::Ref<Engine::GameObject> doorPointer;
    Engine::Ref<Engine::GameObject> controlTowerPointer;
    Engine::Ref<Engine::GameObject> mapPointer;
    Engine::Ref<Engine::GameObject> missilePointer;
    Engine::Ref<Engine::GameObject> dropWaterPointer;
    Engine::Ref<Engine::GameObject> speedUpPointer;
    // The dialogue line; its parent is the panel.
    Engine::Ref<Game::Core::TypeWriter> commandLine;
    Engine::Ref<Engine::Toggle> checkList;
    Engine::Ref<Engine::Text> checkListObjective;
    Engine::Ref<Engine::GameObject> starCollectedUI;

    Engine::Ref<Engine::GameObject> missionFinish;
    Engine::Ref<Engine::Text> firstStar;
    Engine::Ref<Engine::Text> secondStar;
    Engine::Ref<Engine::Text> thirdStar;
    Engine::Ref<Engine::GameObject> star2Img;
    Engine::Ref<Engine::GameObject> star3Img;
    Engine::Ref<Engine::Toggle> firstStarT;
    Engine::Ref<Engine::Toggle> secondStarT;
    Engine::Ref<Engine::Toggle> thirdStarT;
    Engine::Ref<Engine::Text> reward;
    // The finish screen's continue button (the level flow adds the mission unload to it).
    Engine::Ref<Engine::Button> _continue;
    Engine::Ref<Engine::Button> replay;
    Engine::Ref<Engine::Button> home;
    Engine::Ref<Engine::Button> doubleIt;
    Engine::Ref<Engine::Text> rewardAd;
    Engine::Ref<Engine::GameObject> lastMissionPrompt;

    Engine::Ref<Engine::GameObject> missionFailed;
    Engine::Ref<Engine::Button> retry;
    Engine::Ref<Engine::Button> skip;
    Engine::Ref<Engine::Button> cancel;
    Engine::Ref<Engine::Text> failureReason;

    bool isInMission = false;
    INGAME_STATE ingameState = INGAME_STATE::ON_FOOT;

private:
    void HideMissionFailed();
    void OnReplay();
    void OnRetry();
    void OnCancel();
    void OnSkip();
};

}  // namespace Game::UI
