#include "game/ui/CharacterSelectionSystem.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void CharacterSelectionSystem::Enable() { isShowing = true; }
void CharacterSelectionSystem::Disable() { isShowing = false; }

}  // namespace Game::UI

AERO_TYPE(Game::UI::CharacterSelectionSystem, "Game.UI.CharacterSelectionSystem", Engine::Component) {
    t.Operation("Enable", &Game::UI::CharacterSelectionSystem::Enable);
    t.Operation("Disable", &Game::UI::CharacterSelectionSystem::Disable);
}
