/*
 * Carries one contact from CharacterController::Move to the OnControllerColliderHit callbacks.
 */
#pragma once
// A collider touched by a character controller's move.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

class ControllerHit {
public:
    CharacterController* controller() const { return mover.Get(); }
    Collider* collider() const { return touched.Get(); }
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;

    Vector3 point;
    Vector3 normal;
    // Unit direction of the single sweep that hit (up, sideways or down), not of the whole motion.
    Vector3 moveDirection;
    // Length requested for that sweep, not the distance travelled.
    float moveLength = 0;
    Ref<CharacterController> mover;
    Ref<Collider> touched;
};

}  // namespace Engine
