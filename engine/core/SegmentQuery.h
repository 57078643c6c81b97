#pragma once
// A segment cast against the physics world for layers that may not depend on physics (colliding
// particles and occluded lens flares in render). The physics layer registers it; with none registered
// nothing is ever hit.
#include <functional>

#include "engine/math/Vector3.h"

namespace Engine {

class GameObject;
class Transform;

struct SegmentHit {
    GameObject* object = nullptr;
    Vector3 point;
    Vector3 normal;
};

class SegmentQuery {
public:
    // Every layer but "Ignore Raycast".
    static constexpr int DefaultLayers = ~(1 << 2);

    // From `from` to `to` against the layers in `layerMask`, triggers left out; colliders on `lookThrough`
    // and below it are passed over (none when null). True on a hit, the nearest one in `hit`.
    using Cast = std::function<bool(const Vector3& from, const Vector3& to, int layerMask,
                                    const Transform* lookThrough, SegmentHit& hit)>;

    // Returns true so that a registration can initialise a static.
    static bool Register(Cast cast);
    static const Cast& Registered();
};

}  // namespace Engine
