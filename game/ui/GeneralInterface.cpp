/*
 * Keeps a running count of game time and uses the time since the last mission to decide when to
 * offer the next one. Update reads the mission state from MissionInterface, measures the quiet
 * time since, and from that drives the next-mission button and the one-time pointer to it. The
 * remaining methods simply switch groups of widgets on or off, and each skips a reference that is
 * empty.
 */
#include "game/ui/GeneralInterface.h"

#include "engine/core/Clock.h"
#include "engine/core/TypeRegistration.h"
#include "game/missions/MissionInterface.h"
#include "game/missions/TypeWriter.h"

namespace Game::UI {

void GeneralInterface::Update() {
    time += Engine::Time::deltaTime();
    auto* missionScreen = MissionInterface::FindInstance();
    bool inMission = missionScreen != nullptr && missionScreen->isInMission;
    // While a mission runs the mark moves along with time, so the wait starts from the mission's
    // last frame. If that was at 200, the button returns once time passes 290 and the pointer can
    // appear once it passes 680.
    if (inMission) lastTime = time;
    float sinceMission = time - lastTime;
    Engine::Button* button = nextMission.Get();
    // The button's state is tested before the line below sets it for this frame, so the pointer
    // waits for a button that is already showing.
    if (!hasShownNewMissionPointer && button != nullptr && button->isActiveAndEnabled() && !inMission &&
        sinceMission > NewMissionPointerDelay) {
        if (Engine::GameObject* pointer = newMissionPointer.Get()) pointer->SetActive(true);
        // Set even when no pointer is assigned, so this branch runs once either way.
        hasShownNewMissionPointer = true;
    }
    // Written every frame, so a change made elsewhere to the button's active state lasts until the
    // next Update.
    if (button != nullptr) button->gameObject()->SetActive(!inMission && sinceMission > NextMissionDelay);
}

void GeneralInterface::ActivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(true);
}

void GeneralInterface::DeactivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(false);
}

void GeneralInterface::ShowFreeFlightBrief() {
    if (Engine::GameObject* brief = freeflight.Get()) brief->SetActive(true);
    if (Engine::GameObject* placeholder = continuePlaceholder.Get()) placeholder->SetActive(true);
}

}  // namespace Game::UI

AERO_RECORD(Game::UI::GeneralInterface::UniversalSquareBannerSettings, "Game.UI.GeneralInterface.UniversalSquareBannerSettings") {
    using S = Game::UI::GeneralInterface::UniversalSquareBannerSettings;
    t.Field("containingCanvas", &S::containingCanvas);
    t.Field("sideBarRectTransform", &S::sideBarRectTransform);
    t.Field("bottomButtonRectTransform", &S::bottomButtonRectTransform);
    t.Field("adMarginPixels", &S::adMarginPixels);
}

AERO_TYPE(Game::UI::GeneralInterface, "Game.UI.GeneralInterface", Engine::Component) {
    using G = Game::UI::GeneralInterface;
    t.Field("_interface", &G::_interface);
    t.Field("missions", &G::missions);
    t.Field("dropSupplyPointer", &G::dropSupplyPointer);
    t.Field("starCollectedUI", &G::starCollectedUI);
    t.Field("sideMissionPrompt", &G::sideMissionPrompt);
    t.Field("nextMission", &G::nextMission);
    t.Field("nextMissionText", &G::nextMissionText);
    t.Field("nextMissionPrompt", &G::nextMissionPrompt);
    t.Field("nextMissionPromptText", &G::nextMissionPromptText);
    t.Field("newMissionPointer", &G::newMissionPointer);
    t.Field("clock", &G::clock);
    t.Field("commandLine", &G::commandLine);
    t.Field("freeflight", &G::freeflight);
    t.Field("continuePlaceholder", &G::continuePlaceholder);
    t.Field("lastTime", &G::lastTime);
    t.Field("time", &G::time);
    t.Field("hasShownNewMissionPointer", &G::hasShownNewMissionPointer);
    t.Field("universalSquareBannerSettings", &G::universalSquareBannerSettings);
    t.Operation("ActivateInterface", &G::ActivateInterface);
    t.Operation("DeactivateInterface", &G::DeactivateInterface);
    t.Operation("ShowFreeFlightBrief", &G::ShowFreeFlightBrief);
}
