/*
 * Holds the state that the loading steps share: an operation slot for each of the four base
 * scenes, one more for the mission, and flags for activation, loading and entry. The public load
 * methods hand their operation back to the caller, while the private steps are plain member
 * functions that fit AfterOperation's pointer parameter, and entry and missions have a routine
 * each. The inline code only reports hasEnteredGame and gives UnloadCore an empty body.
 */
#pragma once
// Owns the game's scenes: the start-up chain with its loading progress and texts, entering the game,
// mission scenes, and the reload on return to the main menu.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/SceneSingleton.h"

namespace Engine {
class Button;
}
namespace Game::Core {
class MissionData;
}

namespace Foundation {

class LevelManager : public SceneSingleton<LevelManager> {
public:
    void Start() override;

    bool isGameReady() const;
    bool GetHasEnteredGame() const { return hasEnteredGame; }
    void ActivateGame(bool initialCall);
    void EnterGame();
    void GoHome();
    std::shared_ptr<Engine::AsyncOperation> LoadGame(bool sceneActivation);
    std::shared_ptr<Engine::AsyncOperation> LoadCore(bool sceneActivation);
    std::shared_ptr<Engine::AsyncOperation> LoadMissions(bool sceneActivation);
    std::shared_ptr<Engine::AsyncOperation> LoadAircrafts(bool sceneActivation);
    void UnloadCore() {}
    void UnloadAircrafts();
    void UnloadMissions();
    void UnloadMission();
    void UnloadMission(std::function<void()> completed);
    void StartMission(const Game::Core::MissionData* mission);
    std::shared_ptr<Engine::AsyncOperation> LoadMission(const Game::Core::MissionData* mission);
    void AbortMission();

    bool isGameActivated = false;
    bool isLoadingActive = false;
    int environment = 1;
    int core = 2;
    int missions = 3;
    int aircrafts = 4;
    // Starts equal to aircrafts but is a field of its own, so changing one does not move the
    // other.
    int missionBuildOffset = 4;
    // Each is null until an operation is stored. Ownership is shared, so an operation that a
    // caller still holds outlives the replacement of its slot.
    std::shared_ptr<Engine::AsyncOperation> _aircrafts, _core, _environment, _missions;
    bool hasEnteredGame = false;
    int missionId = 0;
    std::shared_ptr<Engine::AsyncOperation> missionOperation;
    bool wantsToEnterGame = false;
    bool hasEnteredGameEver = false;
    float progress = 0;
    Engine::Event<> OnMissionLoaded;

private:
    // The slot comes by reference, so the function can store into whichever operation field it is
    // given.
    std::shared_ptr<Engine::AsyncOperation> LoadIfDone(std::shared_ptr<Engine::AsyncOperation>& slot, int buildIndex,
                                                       bool sceneActivation);
    void WriteLabel(const std::string& text);
    // A step takes no arguments and returns nothing, so whatever it needs has to come from this
    // object's fields.
    void AfterOperation(const std::shared_ptr<Engine::AsyncOperation>& operation, void (LevelManager::*step)());
    void EnvironmentDone();
    void CoreDone();
    void BindMissionContinue();
    void MissionsDone();
    void AircraftsDone();
    void StartEntering();
    void UnloadIfLoaded(int buildIndex);
    void StopMenuMusic();
    Engine::Routine EnterRoutine(bool repeatedEnter);
    Engine::Routine MissionRoutine();

    // The mission screen's continue button that unloads the mission, once bound.
    Engine::Ref<Engine::Button> boundContinue;
};

}  // namespace Foundation
