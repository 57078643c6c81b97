#pragma once
// A contact between two colliders as reported to one of them: the other side, its motion and the points.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ContactPoint.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

class Collision {
public:
    // The other collider and what it belongs to.
    Collider* collider() const { return otherCollider.Get(); }
    Rigidbody* rigidbody() const { return otherBody.Get(); }
    GameObject* gameObject() const;
    // The other body's transform when it has one, else the other collider's.
    Transform* transform() const;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }

    // Other side's velocity minus this side's, taken before the step that made the contact.
    Vector3 relativeVelocity;
    // Total impulse of the step on this side.
    Vector3 impulse;
    std::vector<ContactPoint> contacts;
    Ref<Collider> otherCollider;
    Ref<Rigidbody> otherBody;
    Ref<Collider> thisCollider;
};

}  // namespace Engine
