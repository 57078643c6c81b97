#include "game/aircraft/AircraftControlInterface.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"

AERO_TYPE(Game::UI::AircraftControlInterface, "Game.UI.AircraftControlInterface", Engine::Component) {
    t.Field("_pad", &Game::UI::AircraftControlInterface::_pad);
    t.Field("aircraftEngineSwitch", &Game::UI::AircraftControlInterface::aircraftEngineSwitch);
}
