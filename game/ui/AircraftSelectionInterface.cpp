/*
 * Shows and hides the selection screen and its message popup. The popup is separate from the root
 * object, and its last message stays in mess so that it can be written again without an argument.
 * Missing widgets are skipped, so a partly wired screen still opens and closes.
 */
#include "game/ui/AircraftSelectionInterface.h"

#include "engine/core/TypeRegistration.h"
#include "game/player/StarCollectedUI.h"

namespace Game::UI {

void AircraftSelectionInterface::ActivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(true);
}

void AircraftSelectionInterface::DeactivateInterface() {
    // The popup is switched off on its own as well, so reopening the root does not bring back an
    // old message.
    if (Game::Core::StarCollectedUI* popup = unavailablePopup.Get()) popup->gameObject()->SetActive(false);
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(false);
}

void AircraftSelectionInterface::ShowUnavailablePopup(const std::string& message) {
    Game::Core::StarCollectedUI* popup = unavailablePopup.Get();
    // Without a popup the call ends here and mess keeps its earlier value.
    if (popup == nullptr) return;
    popup->gameObject()->SetActive(true);
    mess = message;
    popup->SetText(mess);
}

// Writes text only: a hidden popup stays hidden, and mess is empty until a message has been set.
void AircraftSelectionInterface::SetText() {
    if (Game::Core::StarCollectedUI* popup = unavailablePopup.Get()) popup->SetText(mess);
}

}  // namespace Game::UI

using Game::UI::AircraftSelectionInterface;

AERO_TYPE(AircraftSelectionInterface, "Game.UI.AircraftSelectionInterface", Engine::Component) {
    t.Field("_interface", &AircraftSelectionInterface::_interface);
    t.Field("listContent", &AircraftSelectionInterface::listContent);
    t.Field("statPanel", &AircraftSelectionInterface::statPanel);
    t.Field("back", &AircraftSelectionInterface::back);
    t.Field("buyMoney", &AircraftSelectionInterface::buyMoney);
    t.Field("buyStar", &AircraftSelectionInterface::buyStar);
    t.Field("locked", &AircraftSelectionInterface::locked);
    t.Field("select", &AircraftSelectionInterface::select);
    t.Field("next", &AircraftSelectionInterface::next);
    t.Field("previous", &AircraftSelectionInterface::previous);
    t.Field("shortHaul", &AircraftSelectionInterface::shortHaul);
    // The registered name is a separate string with the member's own spelling; renaming the member
    // does not change it.
    t.Field("commecrial", &AircraftSelectionInterface::commecrial);
    t.Field("special", &AircraftSelectionInterface::special);
    t.Field("unavailablePopup", &AircraftSelectionInterface::unavailablePopup);
    t.Field("mess", &AircraftSelectionInterface::mess);
    t.Operation("ActivateInterface", &AircraftSelectionInterface::ActivateInterface);
    t.Operation("DeactivateInterface", &AircraftSelectionInterface::DeactivateInterface);
    t.Operation("ShowUnavailablePopup", &AircraftSelectionInterface::ShowUnavailablePopup);
    t.Operation("SetText", &AircraftSelectionInterface::SetText);
}
