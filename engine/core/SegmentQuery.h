#pragma once
// A segment cast against the physics world for layers that may not depend on physics (colliding
// particles in render). The physics layer registers it; with none registered nothing is ever hit.
#include <functional>

#include "engine/math/Vector3.h"

namespace Engine {

class GameObject;

struct SegmentHit {
    GameObject* object = nullptr;
    Vector3 point;
    Vector3 normal;
};

class SegmentQuery {
public:
    // From `from` to `to` against the layers in `layerMask`, triggers left out; true on a hit.
    using Cast = std::function<bool(const Vector3& from, const Vector3& to, int layerMask, SegmentHit& hit)>;

    // Returns true so that a registration can initialise a static.
    static bool Register(Cast cast);
    static const Cast& Registered();
};

}  // namespace Engine
