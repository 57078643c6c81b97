#include "game/ui/GeneralInterface.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Game::UI::GeneralInterface, "Game.UI.GeneralInterface", Engine::Component) {
    using G = Game::UI::GeneralInterface;
    t.Field("nextMissionText", &G::nextMissionText);
    t.Field("nextMissionPrompt", &G::nextMissionPrompt);
    t.Field("nextMissionPromptText", &G::nextMissionPromptText);
}
