#pragma once
// An authored path through control points, open or closed, for movers that follow it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Path.h"
#include "engine/math/Vector3.h"

namespace Game::Control {

class SplinePath : public Engine::Component {
public:
    // Control points in world space.
    std::vector<Engine::Vector3> points;
    bool closed = false;

    const Engine::Path& path() const;

private:
    mutable Engine::Path cached;
};

}  // namespace Game::Control
