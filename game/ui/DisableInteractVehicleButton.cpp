/*
 * Checks for a running mission at the moment of enabling, so one that begins later does not hide
 * an object already shown; a missing MissionInterface counts as none.
 */
#include "game/ui/DisableInteractVehicleButton.h"

#include "engine/core/TypeRegistration.h"
#include "game/missions/MissionInterface.h"

namespace Game::UI {

void DisableInteractVehicleButton::OnEnable() {
    auto* missions = MissionInterface::FindInstance();
    if (missions != nullptr && missions->isInMission) gameObject()->SetActive(false);
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::DisableInteractVehicleButton, "Game.UI.DisableInteractVehicleButton", Engine::Component) {}
