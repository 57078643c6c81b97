#pragma once
// Where a wheel touches the ground and the forces and slips there.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Collider;

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    // Suspension force along the normal, newtons.
    float force = 0;
    // Positive when the tyre turns faster than the ground passes (driving).
    float forwardSlip = 0;
    // Positive when the contact slides to the wheel's right.
    float sidewaysSlip = 0;
    Ref<Collider> collider;
};

}  // namespace Engine
