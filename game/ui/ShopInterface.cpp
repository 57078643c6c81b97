/*
 * Shows and hides one referenced object by switching it active or inactive, with a hide scheduled
 * shortly after start.
 */
#include "game/ui/ShopInterface.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

// It starts hidden whatever the scene left open.
void ShopInterface::Start() { Invoke("DeactivateInterface", HideAfterStartSeconds, [this] { DeactivateInterface(); }); }

// An unset reference makes this do nothing, as in the hide below.
void ShopInterface::ActivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(true);
}

void ShopInterface::DeactivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(false);
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::ShopInterface, "Game.UI.ShopInterface", Engine::Component) {
    t.Field("_interface", &Game::UI::ShopInterface::_interface);
    // Both calls are registered by name so that scene bindings can reach them.
    t.Operation("ActivateInterface", &Game::UI::ShopInterface::ActivateInterface);
    t.Operation("DeactivateInterface", &Game::UI::ShopInterface::DeactivateInterface);
}
