/*
 * Registers the press event by name, so a scene's bindings can be attached to it.
 */
#include "game/aircraft/CamSwitchButton.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::OnScreen::CamSwitchButton, "Foundation.OnScreen.CamSwitchButton", Engine::Component) {
    t.Field("OnCamSwitchPressed", &Foundation::OnScreen::CamSwitchButton::OnCamSwitchPressed);
}
