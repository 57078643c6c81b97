/*
 * Turns a press of the back key into one action, chosen from the game's state and from
 * currentState, which the screens write as they appear and vanish. In the menus or when already
 * paused it opens the quit dialog; in running play it pauses or clicks the showing screen's cancel
 * button. Continue undoes the dialog, and Quit ends the application.
 */
#include "game/ui/PreCloseScreen.h"

#include "engine/core/Finds.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistration.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/services/PersonalisationManagerInteraction.h"
#include "game/ui/MenuInterface.h"

namespace Game::UI {
namespace {

// The on-screen keyboard owns Escape while it is open.
bool OnScreenKeyboardIsOpen() { return Engine::TouchScreenKeyboard::visible(); }

// Without a consent manager in the scene, no consent screen can be blocking the key.
bool InConsentScreen() {
    auto* consent = PersonalisationManagerInteraction::FindInstance();
    return consent != nullptr && consent->isInPersonalizationScreen;
}

bool LoadingRuns() {
    auto* level = Foundation::LevelManager::FindInstance();
    return level != nullptr && level->isLoadingActive;
}

// Through the button's own click event, so its authored calls and every run-time listener run.
void ClickOf(const Engine::Ref<Engine::Button>& button) {
    if (Engine::Button* b = button.Get()) b->onClick.Invoke();
}

}  // namespace

PreCloseScreen* PreCloseScreen::Find() { return Engine::FindObjectOfType<PreCloseScreen>(); }

void PreCloseScreen::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) OnBackKey();
}

void PreCloseScreen::OnBackKey() {
    // In these three cases the press is dropped, not kept for later.
    if (OnScreenKeyboardIsOpen() || InConsentScreen() || LoadingRuns()) return;
    auto* globals = Foundation::GlobalVariables::FindInstance();
    const bool inGame = globals != nullptr && globals->GetIsInGame();
    // Without globals inGame is false, so the key opens the dialog as it does in the menus.
    if (!inGame || (globals != nullptr && globals->isGamePaused())) {
        // The banner is taken away while the dialog shows; outside the game, Continue brings it
        // back.
        if (globals != nullptr) globals->HideSmartBanner();
        if (Engine::GameObject* dialog = go.Get()) dialog->SetActive(true);
        if (inGame)
            if (auto* menu = MenuInterface::FindInstance()) menu->PauseGame();
        return;
    }
    // Each test reads the state again: a click may hide its screen, whose tag then writes None.
    if (currentState == ScreenState::MissionBrief) {
        // Cancelling goes through the same button the player would press, so both ways out run the
        // same listeners. Control then goes on to the tests below.
        if (auto* onFoot = CharacterControlInterface::FindInstance()) ClickOf(onFoot->cancelMission);
    } else if (currentState == ScreenState::None) {
        // None means no tagged screen is showing, so the key simply pauses. States without a
        // branch here, such as MissionSuccess, AircraftSelection or DummyBrief, make the key do
        // nothing during running play.
        if (auto* menu = MenuInterface::FindInstance()) menu->PauseGame();
        return;
    }
    if (currentState == ScreenState::SideMissionBrief)
        if (auto* onFoot = CharacterControlInterface::FindInstance()) ClickOf(onFoot->cancelSideMission);
    if (currentState == ScreenState::MissionFailed)
        if (auto* missions = MissionInterface::FindInstance()) ClickOf(missions->cancel);
}

// In the game, closing the dialog also resumes play, even if the pause menu was open before the
// dialog. In the menus it restores the bottom banner and refreshes the ads instead.
void PreCloseScreen::Continue() {
    if (Engine::GameObject* dialog = go.Get()) dialog->SetActive(false);
    auto* globals = Foundation::GlobalVariables::FindInstance();
    if (globals != nullptr && globals->GetIsInGame()) {
        if (auto* menu = MenuInterface::FindInstance()) menu->ResumeGame();
    } else if (globals != nullptr) {
        globals->ShowBottomBanner();
        globals->RefreshAds();
    }
}

void PreCloseScreen::Quit() { Engine::Application::Quit(); }

}  // namespace Game::UI

using Game::UI::PreCloseScreen;
// Names and numbers repeat the enum in the header, so a state added there needs its entry here
// too.
AERO_ENUM(PreCloseScreen::ScreenState, {{"None", 0},
                                        {"MissionFailed", 1},
                                        {"MissionSuccess", 2},
                                        {"MissionBrief", 3},
                                        {"SideMissionFailed", 4},
                                        {"SideMissionBrief", 5},
                                        {"AircraftSelection", 6},
                                        {"DummyBrief", 7}});
AERO_TYPE(PreCloseScreen, "Game.UI.PreCloseScreen", Engine::Component) {
    t.Field("go", &PreCloseScreen::go);
    t.Field("currentState", &PreCloseScreen::currentState);
    t.Operation("Continue", &PreCloseScreen::Continue);
    t.Operation("Quit", &PreCloseScreen::Quit);
    t.Operation("SetScreenState", &PreCloseScreen::SetScreenState);
    t.Operation("SetScreenStateToNone", &PreCloseScreen::SetScreenStateToNone);
    t.Operation("SetScreenStateToDummyBrief", &PreCloseScreen::SetScreenStateToDummyBrief);
}
