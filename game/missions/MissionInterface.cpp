/*
 * Switches the mission panels and names the current play state for other code. Start hides the two
 * result panels, binds five buttons and hides the main interface. From then on the buttons drive
 * the flow: replay and retry close their panel and open the mission menu, while cancel and skip
 * close the failure panel and unload the mission. The state itself is written from outside, for
 * example by the mission marker, and IngameScreenName reads it back.
 */
#include "game/missions/MissionInterface.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/player/CharacterControlInterface.h"

namespace Game::UI {

std::string MissionInterface::IngameScreenName() {
    using S = INGAME_STATE;
    // The starting value stands when the scene has no mission screen, so the result is then
    // "ingame_on_foot".
    S state = S::ON_FOOT;
    if (auto* mission = FindInstance()) state = mission->ingameState;
    switch (state) {
        case S::MISSION: return "ingame_mission";
        case S::SIDE_MISSION: return "ingame_side_mission";
        case S::FREEFLIGHT: return "ingame_freeflight";
        // Takes ON_FOOT and also a number outside the enum, so a name is returned in every case.
        default: return "ingame_on_foot";
    }
}

namespace {
// An empty reference is skipped, so the methods below need no checks of their own.
void Show(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(active);
}
}  // namespace

void MissionInterface::Start() {
    Show(missionFailed, false);
    Show(missionFinish, false);
    // Listeners are owned by this screen, so they go with it.
    if (Engine::Button* b = replay.Get()) b->onClick.AddListener(this, &MissionInterface::OnReplay);
    // This handler only closes the panel, so anything else that continue has to do needs its own
    // listener on the button.
    if (Engine::Button* b = _continue.Get()) b->onClick.AddListener(this, &MissionInterface::DeactivateMissionFinishScreen);
    if (Engine::Button* b = cancel.Get()) b->onClick.AddListener(this, &MissionInterface::OnCancel);
    if (Engine::Button* b = retry.Get()) b->onClick.AddListener(this, &MissionInterface::OnRetry);
    if (Engine::Button* b = skip.Get()) b->onClick.AddListener(this, &MissionInterface::OnSkip);
    // The interface then stays hidden until ActivateInterface is called.
    DeactivateInterface();
}

void MissionInterface::ActivateInterface() { Show(_interface, true); }
void MissionInterface::DeactivateInterface() { Show(_interface, false); }
void MissionInterface::DeactivateMissionFinishScreen() { Show(missionFinish, false); }
void MissionInterface::HideMissionFailed() { Show(missionFailed, false); }

// Belongs to the finish panel; OnRetry is its counterpart for the failure panel. Neither calls
// UnloadMission, so the menu opens without this screen having unloaded anything.
void MissionInterface::OnReplay() {
    DeactivateMissionFinishScreen();
    CharacterControlInterface::Instance()->SetMissionMenuActive(true);
}

void MissionInterface::OnRetry() {
    HideMissionFailed();
    CharacterControlInterface::Instance()->SetMissionMenuActive(true);
}

// The same way out as OnSkip, but without the SkipCurrentMission call.
void MissionInterface::OnCancel() {
    HideMissionFailed();
    Foundation::LevelManager::Instance()->UnloadMission();
}

void MissionInterface::OnSkip() {
    // Works on the current mission, so it comes before UnloadMission takes that mission away.
    Game::Core::GlobalVariables::Instance()->SkipCurrentMission();
    HideMissionFailed();
    Foundation::LevelManager::Instance()->UnloadMission();
}

}  // namespace Game::UI

using Game::UI::MissionInterface;
// The numbers repeat the enum's values by hand. A new state has to be added in both places and in
// the switch of IngameScreenName, where it would otherwise read as on foot.
AERO_ENUM(MissionInterface::INGAME_STATE, {{"ON_FOOT", 0}, {"MISSION", 1}, {"SIDE_MISSION", 2}, {"FREEFLIGHT", 3}});
AERO_TYPE(Game::UI::MissionInterface, "Game.UI.MissionInterface", Engine::Component) {
    t.Field("_interface", &MissionInterface::_interface);
    t.Field("enginePointer", &MissionInterface::enginePointer);
    t.Field("throttlePointer", &MissionInterface::throttlePointer);
    t.Field("steerPointer", &MissionInterface::steerPointer);
    t.Field("doorPointer", &MissionInterface::doorPointer);
    t.Field("controlTowerPointer", &MissionInterface::controlTowerPointer);
    t.Field("mapPointer", &MissionInterface::mapPointer);
    t.Field("missilePointer", &MissionInterface::missilePointer);
    t.Field("dropWaterPointer", &MissionInterface::dropWaterPointer);
    t.Field("speedUpPointer", &MissionInterface::speedUpPointer);
    t.Field("commandLine", &MissionInterface::commandLine);
    t.Field("checkList", &MissionInterface::checkList);
    t.Field("checkListObjective", &MissionInterface::checkListObjective);
    t.Field("starCollectedUI", &MissionInterface::starCollectedUI);
    t.Field("missionFinish", &MissionInterface::missionFinish);
    t.Field("firstStar", &MissionInterface::firstStar);
    t.Field("secondStar", &MissionInterface::secondStar);
    t.Field("thirdStar", &MissionInterface::thirdStar);
    t.Field("star2Img", &MissionInterface::star2Img);
    t.Field("star3Img", &MissionInterface::star3Img);
    t.Field("firstStarT", &MissionInterface::firstStarT);
    t.Field("secondStarT", &MissionInterface::secondStarT);
    t.Field("thirdStarT", &MissionInterface::thirdStarT);
    t.Field("reward", &MissionInterface::reward);
    t.Field("_continue", &MissionInterface::_continue);
    t.Field("replay", &MissionInterface::replay);
    t.Field("home", &MissionInterface::home);
    t.Field("doubleIt", &MissionInterface::doubleIt);
    t.Field("rewardAd", &MissionInterface::rewardAd);
    t.Field("lastMissionPrompt", &MissionInterface::lastMissionPrompt);
    t.Field("missionFailed", &MissionInterface::missionFailed);
    t.Field("retry", &MissionInterface::retry);
    t.Field("skip", &MissionInterface::skip);
    t.Field("cancel", &MissionInterface::cancel);
    t.Field("failureReason", &MissionInterface::failureReason);
    // No method of this screen writes isInMission or ingameState; both are set from outside.
    t.Field("isInMission", &MissionInterface::isInMission);
    t.Field("ingameState", &MissionInterface::ingameState);
    // These calls can be made by name. The button handlers are not registered and are reached only
    // through the listeners added in Start.
    t.Operation("ActivateInterface", &MissionInterface::ActivateInterface);
    t.Operation("DeactivateInterface", &MissionInterface::DeactivateInterface);
    t.Operation("DeactivateMissionFinishScreen", &MissionInterface::DeactivateMissionFinishScreen);
}
