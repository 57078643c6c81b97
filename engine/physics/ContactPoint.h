#pragma once
// One point of a contact between two colliders, seen from the receiving side.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Collider;

struct ContactPoint {
    Vector3 point;
    // Points from the other collider toward this one.
    Vector3 normal;
    // Negative while the surfaces overlap.
    float separation = 0;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

}  // namespace Engine
