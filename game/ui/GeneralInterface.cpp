#include "game/ui/GeneralInterface.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void GeneralInterface::ActivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(true);
}

void GeneralInterface::DeactivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(false);
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::GeneralInterface, "Game.UI.GeneralInterface", Engine::Component) {
    using G = Game::UI::GeneralInterface;
    t.Field("_interface", &G::_interface);
    t.Field("nextMissionText", &G::nextMissionText);
    t.Field("nextMissionPrompt", &G::nextMissionPrompt);
    t.Field("nextMissionPromptText", &G::nextMissionPromptText);
    t.Field("clock", &G::clock);
    t.Operation("ActivateInterface", &G::ActivateInterface);
    t.Operation("DeactivateInterface", &G::DeactivateInterface);
}
