/*
 * Reports its authored state to the back key's reader while enabled, and None once disabled.
 */
#include "game/ui/SetScreenState.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void SetScreenState::OnEnable() {
    if (PreCloseScreen* screen = PreCloseScreen::Find()) screen->SetScreenState(ScreenState);
}

// When one tagged screen replaces another, disable the old one first, or its None overwrites the
// new state.
void SetScreenState::OnDisable() {
    if (PreCloseScreen* screen = PreCloseScreen::Find()) screen->SetScreenStateToNone();
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::SetScreenState, "Game.UI.SetScreenState", Engine::Component) {
    t.Field("ScreenState", &Game::UI::SetScreenState::ScreenState);
}
