#include "game/aircraft/AircraftControlInterface.h"

#include "engine/core/TypeRegistry.h"

AERO_TYPE(Game::UI::AircraftControlInterface, "Game.UI.AircraftControlInterface", Engine::Component) {
    t.Field("_pad", &Game::UI::AircraftControlInterface::_pad);
}
