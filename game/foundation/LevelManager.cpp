/*
 * Loads the game's scenes on top of each other and moves the player between menu, game and
 * missions. ActivateGame starts a chain of environment, core, missions and aircrafts, in which
 * each completed step adds to progress and starts the next. Entering needs both the finished chain
 * and a call to EnterGame; whichever comes last leads to StartEntering and its routine. GoHome
 * unloads all but environment and core and runs the chain again. Mission scenes are found through
 * missionId, which StartMission and LoadMission set.
 */
#include "game/foundation/LevelManager.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "game/foundation/BundleExampleUsage.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/ui/MenuInterface.h"

namespace Foundation {
namespace {
// The shares are fractions like 0.2 / 3, so "reached 1" allows for rounding.
bool ProgressFull(float progress) { return progress >= 1.0f - 1e-4f; }
}  // namespace

void LevelManager::Start() {
    progress = 0;
    WriteLabel("Loading.. (preparing)");
}

bool LevelManager::isGameReady() const {
    // A load that was never started counts as not ready, like one below 0.9.
    for (auto* op : {&_environment, &_core, &_missions, &_aircrafts})
        if (!*op || (*op)->progress() < 0.9f) return false;
    return true;
}

void LevelManager::WriteLabel(const std::string& text) {
    char share[32];
    std::snprintf(share, sizeof share, "%.2f", progress);
    Engine::Log::Info("Loading label: " + text + " (progress " + share + ")");
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) menu->SetLoadingText(text);
}

std::shared_ptr<Engine::AsyncOperation> LevelManager::LoadIfDone(std::shared_ptr<Engine::AsyncOperation>& slot, int buildIndex,
                                                                 bool sceneActivation) {
    // A load still running is returned as it is, so its scene is not requested twice; a finished
    // one is replaced by a fresh load. The slot is a reference, so the member itself changes. The
    // activation flag reaches only a new load.
    if (!slot || slot->isDone()) {
        slot = Engine::SceneManager::LoadSceneAsync(buildIndex, Engine::LoadSceneMode::Additive);
        slot->SetAllowSceneActivation(sceneActivation);
    }
    return slot;
}

std::shared_ptr<Engine::AsyncOperation> LevelManager::LoadGame(bool a) { return LoadIfDone(_environment, environment, a); }
std::shared_ptr<Engine::AsyncOperation> LevelManager::LoadMissions(bool a) { return LoadIfDone(_missions, missions, a); }
std::shared_ptr<Engine::AsyncOperation> LevelManager::LoadAircrafts(bool a) { return LoadIfDone(_aircrafts, aircrafts, a); }

std::shared_ptr<Engine::AsyncOperation> LevelManager::LoadCore(bool sceneActivation) {
    // Unlike the other loads, a finished one is not renewed: core is loaded once and stays.
    if (!_core) {
        _core = Engine::SceneManager::LoadSceneAsync(core, Engine::LoadSceneMode::Additive);
        _core->SetAllowSceneActivation(sceneActivation);
    }
    return _core;
}

void LevelManager::AfterOperation(const std::shared_ptr<Engine::AsyncOperation>& operation, void (LevelManager::*step)()) {
    // The load may finish after this manager is destroyed. The reference then yields null and the
    // step is skipped, where a raw pointer would dangle.
    Engine::Ref<LevelManager> self(this);
    operation->OnCompleted([self, step](Engine::AsyncOperation&) {
        if (LevelManager* manager = self.Get()) (manager->*step)();
    });
}

void LevelManager::ActivateGame(bool initialCall) {
    wantsToEnterGame = false;
    hasEnteredGame = false;
    // A repeated pass starts at 0.2, so four steps of 0.2 reach 1. The first pass keeps what
    // progress already holds.
    if (!initialCall) progress = 0.2f;
    WriteLabel("Loading.. (environment)");
    // GoHome leaves the environment loaded, so a later pass goes straight to the next step.
    if (!_environment) AfterOperation(LoadGame(true), &LevelManager::EnvironmentDone);
    else EnvironmentDone();
    // From here on, a change of graphics tier reloads the props.
    isGameActivated = true;
}

void LevelManager::EnvironmentDone() {
    progress += 0.2f;
    WriteLabel("Loading.. (core)");
    if (!_core) AfterOperation(LoadCore(true), &LevelManager::CoreDone);
    else CoreDone();
}

void LevelManager::CoreDone() {
    // Runs on every pass, but a button that is already bound is not bound again.
    BindMissionContinue();
    progress += 0.2f;
    WriteLabel("Loading.. (missions)");
    // No check for an earlier load here: GoHome has unloaded this scene, and LoadIfDone starts a
    // new load once the old one is done.
    AfterOperation(LoadMissions(true), &LevelManager::MissionsDone);
}

// The mission screen lives in the core scene: bound once that scene is there, and found, never created.
void LevelManager::BindMissionContinue() {
    auto* screen = Game::UI::MissionInterface::FindInstance();
    Engine::Button* button = screen != nullptr ? screen->_continue.Get() : nullptr;
    if (button == nullptr || boundContinue.Get() == button) return;
    // The cast picks the overload without a callback.
    button->onClick.AddListener(this, static_cast<void (LevelManager::*)()>(&LevelManager::UnloadMission));
    boundContinue = button;
}

void LevelManager::MissionsDone() {
    progress += 0.2f;
    WriteLabel("Loading.. (aircrafts)");
    AfterOperation(LoadAircrafts(true), &LevelManager::AircraftsDone);
}

void LevelManager::AircraftsDone() {
    progress += 0.2f;
    WriteLabel("Loading.. (almost done)");
    if (!ProgressFull(progress)) Engine::Log::Info("Loading pass ended below full progress");
    isGameActivated = true;
    // Serves a player who asked to enter while scenes were still loading.
    if (wantsToEnterGame && !hasEnteredGame) StartEntering();
}

void LevelManager::StartEntering() {
    // Set before the routine runs, so another EnterGame during its waits does not start a second
    // one.
    hasEnteredGame = true;
    // The routine gets the flag's present value, because it sets the flag itself near its end.
    StartCoroutine(EnterRoutine(hasEnteredGameEver));
}

void LevelManager::EnterGame() {
    // Before full progress the request is only remembered below, and AircraftsDone picks it up.
    if (ProgressFull(progress) && !hasEnteredGame) StartEntering();
    wantsToEnterGame = true;
}

void LevelManager::StopMenuMusic() {
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) menu->StopMenuMusic();
}

Engine::Routine LevelManager::EnterRoutine(bool repeatedEnter) {
    // An absent menu counts as a full bar.
    while (auto* menu = Game::UI::MenuInterface::FindInstance()) {
        if (menu->internalProgress >= 1.0f) break;
        co_await Engine::NextFrame();
    }
    co_await Engine::NextFrame();
    // Done on the first entry only, since the environment scene stays loaded through later returns
    // home.
    if (!repeatedEnter) {
        Engine::Runtime& rt = Engine::Runtime::Get();
        if (Engine::Scene* world = rt.GetSceneAt(environment)) rt.SetActiveScene(world);
        if (auto* loader = BundleExampleUsage::FindInstance()) {
            loader->InstantiateObjects();
            loader->InstantiateProps();
        }
        StopMenuMusic();
    }
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) menu->EnableInGameMusic();
    Game::Core::GlobalVariables::Instance()->SetIsInGame(true);
    if (TimeCycle* cycle = TimeCycle::Instance()) {
        cycle->isTimeStopped = false;
        // With a TimeCycle, the first entry waits 1 s here and 0.5 s below, 1.5 s in all. A
        // repeated one takes over the menu's time and waits only the 0.5 s.
        if (!repeatedEnter) co_await Engine::WaitForSecondsRealtime(1.0f);
        else cycle->SetTime(Game::UI::MenuInterface::time);
    }
    co_await Engine::WaitForSecondsRealtime(0.5f);
    hasEnteredGameEver = true;
    isLoadingActive = false;
    WriteLabel("Ready!");
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) {
        if (Engine::GameObject* button = menu->continueButton.Get()) button->SetActive(true);
        if (Engine::GameObject* text = menu->noAdsLoadingText.Get()) text->SetActive(false);
    }
}

// Leaves environment and core in place, which is why ActivateGame can skip their loads.
void LevelManager::GoHome() {
    isLoadingActive = false;
    UnloadAircrafts();
    UnloadMission();
    UnloadMissions();
    ActivateGame(false);
}

void LevelManager::UnloadIfLoaded(int buildIndex) {
    if (Engine::SceneManager::GetSceneByBuildIndex(buildIndex) != nullptr) Engine::SceneManager::UnloadSceneAsync(buildIndex);
}

void LevelManager::UnloadAircrafts() { UnloadIfLoaded(aircrafts); }
void LevelManager::UnloadMissions() { UnloadIfLoaded(missions); }

void LevelManager::UnloadMission() {
    Engine::Scene* scene = Engine::SceneManager::GetSceneByBuildIndex(missionId);
    // The index alone is not enough: a scene whose name lacks "Mission" stays loaded and the
    // mission interface is left as it is.
    if (scene == nullptr || scene->name().find("Mission") == std::string::npos) return;
    Engine::SceneManager::UnloadSceneAsync(scene);
    Game::UI::MissionInterface::Instance()->DeactivateInterface();
}

void LevelManager::UnloadMission(std::function<void()> completed) {
    Engine::Scene* scene = Engine::SceneManager::GetSceneByBuildIndex(missionId);
    // In this case completed is not called, so a caller must not rely on it without a loaded
    // mission.
    if (scene == nullptr) {
        Engine::Log::Info("No mission scene is loaded; nothing to unload");
        return;
    }
    auto operation = Engine::SceneManager::UnloadSceneAsync(scene);
    if (Engine::GameObject* root = Game::UI::MissionInterface::Instance()->_interface.Get()) root->SetActive(false);
    // The callback is copied into the handler because the unload can end after this method has
    // returned; it may be empty.
    operation->OnCompleted([completed](Engine::AsyncOperation&) {
        if (completed) completed();
    });
}

void LevelManager::StartMission(const Game::Core::MissionData* mission) {
    if (mission == nullptr) return;
    // With an offset of 10, mission id 3 gives build index 13. The value is kept because both
    // UnloadMission overloads look the scene up by it.
    missionId = missionBuildOffset + mission->id();
    StartCoroutine(MissionRoutine());
}

Engine::Routine LevelManager::MissionRoutine() {
    Engine::SceneManager::LoadScene(missionId, Engine::LoadSceneMode::Additive);
    UnloadMissions();
    UnloadAircrafts();
    // Lets a frame pass after the scene changes before the on-foot interface is adjusted and
    // listeners hear of the mission.
    co_await Engine::NextFrame();
    auto* onFoot = Game::UI::CharacterControlInterface::Instance();
    if (Engine::Component* select = onFoot->selectAircraft.Get()) select->gameObject()->SetActive(false);
    if (Engine::GameObject* popup = onFoot->missionPopup.Get()) popup->SetActive(false);
    onFoot->SetMissionMenuActive(false);
    OnMissionLoaded.Raise();
}

std::shared_ptr<Engine::AsyncOperation> LevelManager::LoadMission(const Game::Core::MissionData* mission) {
    if (mission == nullptr) return nullptr;
    missionId = missionBuildOffset + mission->id();
    missionOperation = Engine::SceneManager::LoadSceneAsync(missionId, Engine::LoadSceneMode::Additive);
    // The scene is held back until the caller allows activation on the returned operation, or
    // AbortMission does.
    missionOperation->SetAllowSceneActivation(false);
    return missionOperation;
}

void LevelManager::AbortMission() {
    Game::UI::MissionInterface::Instance()->ingameState = Game::UI::MissionInterface::INGAME_STATE::FREEFLIGHT;
    if (!missionOperation) return;
    // A held load must be allowed to complete, because the unload below hangs on its completion.
    missionOperation->SetAllowSceneActivation(true);
    // Copied, since missionId may name another mission by the time the load completes.
    int id = missionId;
    missionOperation->OnCompleted([id](Engine::AsyncOperation&) {
        if (Engine::SceneManager::GetSceneByBuildIndex(id) != nullptr) Engine::SceneManager::UnloadSceneAsync(id);
    });
}

}  // namespace Foundation

using Foundation::LevelManager;
// Only the build indices and the offset are registered as fields; progress and the entry flags are
// runtime state.
AERO_TYPE(Foundation::LevelManager, "Foundation.LevelManager", Engine::Component) {
    t.Field("environment", &LevelManager::environment);
    t.Field("core", &LevelManager::core);
    t.Field("missions", &LevelManager::missions);
    t.Field("aircrafts", &LevelManager::aircrafts);
    t.Field("missionBuildOffset", &LevelManager::missionBuildOffset);
    t.Operation("EnterGame", &LevelManager::EnterGame);
    t.Operation("GoHome", &LevelManager::GoHome);
    t.Operation("UnloadMission", static_cast<void (LevelManager::*)()>(&LevelManager::UnloadMission));
}
