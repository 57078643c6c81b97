/*
 * Registers the component's three values by name; no method here acts on them.
 */
#include "game/ui/BackgroundImageAdjuster.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Game::UI::BackgroundImageAdjuster, "Game.UI.BackgroundImageAdjuster", Engine::Component) {
    using B = Game::UI::BackgroundImageAdjuster;
    t.Field("scale", &B::scale);
    t.Field("img", &B::img);
    t.Field("ratio", &B::ratio);
}
