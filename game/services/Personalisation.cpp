/*
 * Passes a press of continue on to the consent flow, after closing the menu and before covering
 * the screen.
 */
#include "game/services/Personalisation.h"

#include "engine/core/TypeRegistration.h"
#include "game/services/ClickLockManager.h"
#include "game/services/PersonalisationManager.h"
#include "game/ui/InterfaceSFX.h"
#include "game/ui/MenuInterface.h"

void Personalisation::Continue() {
    // The menu and sound instances must exist here; the consent manager and the overlay may be
    // absent.
    Game::UI::MenuInterface::Instance()->DeactivateInterface();
    if (PersonalisationManager* consent = PersonalisationManager::instance()) consent->OnContinueButtonClicked();
    Game::UI::InterfaceSFX::Instance()->PlayClick();
    if (ClickLockManager* overlay = ClickLockManager::Instance())
        overlay->ShowClickLock("Hold On!", true, false, false, false, false);
}

AERO_TYPE(Personalisation, "Personalisation", Engine::Component) {
    t.Operation("Continue", &Personalisation::Continue);
}
