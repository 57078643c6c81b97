/*
 * Turns a click into a delayed interstitial request on the global variables, or nothing when none
 * exist.
 */
#include "game/ads/AdButton.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/GlobalVariables.h"

void AdButton::OnPointerClick(Engine::PointerEventData&) {
    if (auto* globals = Game::Core::GlobalVariables::FindInstance()) globals->ShowInterstitialAdDelayed(ClickDelayFrames);
}

AERO_TYPE(AdButton, "AdButton", Engine::Component) {}
