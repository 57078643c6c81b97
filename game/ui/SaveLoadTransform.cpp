/*
 * Registers an empty component, with no fields or operations, under its scene name.
 */
#include "game/ui/SaveLoadTransform.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Game::UI::SaveLoadTransform, "Game.UI.SaveLoadTransform", Engine::Component) {}
