/*
 * Starts the consent flow with a completion callback, shows or hides the game's consent screen
 * when the manager's events ask for it, and opens the main menu at the end. Control goes out
 * through DoAuthFlow and OnContinueButtonClicked and comes back through the two events and the
 * callback. Awake has to subscribe before Start launches the flow, or a request to show the screen
 * could be missed.
 */
#include "game/services/PersonalisationManagerInteraction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "game/crosspromo/IAS_Manager.h"
#include "game/foundation/GlobalVariables.h"
#include "game/services/ClickLockManager.h"
#include "game/services/PersonalisationManager.h"
#include "game/ui/MenuInterface.h"

void PersonalisationManagerInteraction::Awake() {
    PersonalisationManager::OnRequestPersonalisationScreenShow().Subscribe(
        this, &PersonalisationManagerInteraction::ShowPersonalisationScreen);
    PersonalisationManager::OnRequestPersonalisationScreenHide().Subscribe(
        this, &PersonalisationManagerInteraction::HidePersonalisationScreen);
}

// The events come from static accessors and so are not tied to this component's life; without the
// same pairs being removed here, a later request would call into a destroyed object.
void PersonalisationManagerInteraction::OnDestroy() {
    PersonalisationManager::OnRequestPersonalisationScreenShow().Unsubscribe(
        this, &PersonalisationManagerInteraction::ShowPersonalisationScreen);
    PersonalisationManager::OnRequestPersonalisationScreenHide().Unsubscribe(
        this, &PersonalisationManagerInteraction::HidePersonalisationScreen);
}

void PersonalisationManagerInteraction::Start() {
    PersonalisationManager* consent = PersonalisationManager::instance();
    if (consent == nullptr) {
        Engine::Log::Warning("No consent flow in the scene; the start-up cover stays up", this);
        return;
    }
    // The callback may run long after this call, so it holds a Ref and looks the component up
    // again; if it is gone by then, the hand-over is skipped.
    Engine::Ref<PersonalisationManagerInteraction> self(this);
    consent->DoAuthFlow(
        [self] {
            if (PersonalisationManagerInteraction* interaction = self.Get()) interaction->ContinueToGame();
        },
        false, "Loading");
}

void PersonalisationManagerInteraction::ShowPersonalisationScreen() {
    if (Engine::GameObject* screen = Game::UI::MenuInterface::Instance()->personalization.Get())
        screen->SetActive(true);
    isInPersonalizationScreen = true;
}

// Runs for the hide event and again from ContinueToGame, so it has to tolerate a screen that is
// already hidden and a missing menu.
void PersonalisationManagerInteraction::HidePersonalisationScreen() {
    if (auto* menu = Game::UI::MenuInterface::FindInstance())
        if (Engine::GameObject* screen = menu->personalization.Get()) screen->SetActive(false);
    // Hiding ends the screen whichever button did it, so the back key and banners are not blocked.
    isInPersonalizationScreen = false;
}

void PersonalisationManagerInteraction::ContinueToGame() {
    if (IAS_Manager* promo = IAS_Manager::instance()) promo->RefreshBanners(IASAdSize::Square, false);
    HidePersonalisationScreen();
    auto* globals = Foundation::GlobalVariables::FindInstance();
    Game::UI::MenuInterface* menu = Game::UI::MenuInterface::Instance();
    // A player who is already in a game or has pressed play must not get the menu on top: only the
    // banners are hidden, and isContinueToGameCalled stays as it was.
    if ((globals != nullptr && globals->GetIsInGame()) || menu->hasClickedPlay) {
        if (globals != nullptr) {
            globals->HideSmartBanner();
            globals->HideCenterBanner();
        }
        return;
    }
    menu->ActivateInterface();
    if (Engine::GameObject* cover = menu->gameLoading.Get()) cover->SetActive(false);
    if (globals != nullptr && !globals->canvases.empty())
        if (Engine::GameObject* canvas = globals->canvases.front().Get()) canvas->SetActive(true);
    isContinueToGameCalled = true;
    if (globals != nullptr) globals->ShowBottomBanner();
    if (ClickLockManager* overlay = ClickLockManager::Instance()) overlay->HideClickLock();
    Engine::Log::Info("Consent flow ended; main menu shown", this);
}

// Clears the flag before the manager continues; the screen object itself is hidden later, by the
// hide event or by ContinueToGame.
void PersonalisationManagerInteraction::PersonalisationContinueClick() {
    isInPersonalizationScreen = false;
    if (PersonalisationManager* consent = PersonalisationManager::instance()) consent->OnContinueButtonClicked();
}

AERO_TYPE(PersonalisationManagerInteraction, "PersonalisationManagerInteraction", Engine::Component) {
    t.Operation("PersonalisationContinueClick", &PersonalisationManagerInteraction::PersonalisationContinueClick);
    t.Operation("ShowPersonalisationScreen", &PersonalisationManagerInteraction::ShowPersonalisationScreen);
    t.Operation("HidePersonalisationScreen", &PersonalisationManagerInteraction::HidePersonalisationScreen);
}
