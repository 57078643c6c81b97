#include "game/ui/InterfaceSFX.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void InterfaceSFX::PlayToggle() { ++toggleRequests; }
void InterfaceSFX::PlayClick() { ++clickRequests; }
void InterfaceSFX::PlayCheckmarkToggle() { ++checkmarkRequests; }

}  // namespace Game::UI

AERO_TYPE(Game::UI::InterfaceSFX, "Game.UI.InterfaceSFX", Engine::Component) {
    t.Operation("PlayToggle", &Game::UI::InterfaceSFX::PlayToggle);
    t.Operation("PlayClick", &Game::UI::InterfaceSFX::PlayClick);
    t.Operation("PlayCheckmarkToggle", &Game::UI::InterfaceSFX::PlayCheckmarkToggle);
}
