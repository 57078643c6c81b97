#include "game/ui/InterfaceSFX.h"

#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void InterfaceSFX::PlayToggle() { ++toggleRequests; }

}  // namespace Game::UI

AERO_TYPE(Game::UI::InterfaceSFX, "Game.UI.InterfaceSFX", Engine::Component) {
    t.Operation("PlayToggle", &Game::UI::InterfaceSFX::PlayToggle);
}
