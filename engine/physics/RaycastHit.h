#pragma once
// What a ray or sweep hit: point, surface normal, distance and the collider.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    int triangleIndex = -1;
    Ref<Collider> collider;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace Engine
