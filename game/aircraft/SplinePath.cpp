#include "game/aircraft/SplinePath.h"

#include "engine/core/TypeRegistration.h"

namespace Game::Control {

const Engine::Path& SplinePath::path() const {
    // The path keeps its own arc-length table and rebuilds it only when these differ.
    cached.points = points;
    cached.closed = closed;
    return cached;
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::SplinePath, "Game.Control.SplinePath", Engine::Component) {
    using A = Game::Control::SplinePath;
    t.Field("points", &A::points);
    t.Field("closed", &A::closed);
}
