#include "game/ui/MenuInterface.h"

#include "engine/core/TypeRegistry.h"

AERO_TYPE(Game::UI::MenuInterface, "Game.UI.MenuInterface", Engine::Component) {
    t.Field("tiltControlsHelp", &Game::UI::MenuInterface::tiltControlsHelp);
}
