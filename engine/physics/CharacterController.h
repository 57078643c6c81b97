#pragma once
// A capsule moved by code: swept collide-and-slide with steps and a slope limit, grounded flag and velocity.
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ControllerHit.h"

namespace Engine {

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

class CharacterController : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    // Moves by `motion`, sliding along what it meets; hit callbacks run before it returns, once per collider.
    int Move(const Vector3& motion);
    // The last move touched something below.
    bool isGrounded() const { return grounded; }
    // Actual displacement of the last move divided by its frame time.
    Vector3 velocity() const { return velocityValue; }
    int collisionFlags() const { return flags; }

    // World segment and radius of the capsule with its object at `position`.
    void WorldSegmentAt(const Vector3& position, Vector3& a, Vector3& b, float& worldRadius) const;
    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    const char* KindName() const override { return "CharacterController"; }
    ColliderShape Shape() const override;
    std::string Problem() const override;

private:
    struct Pass {
        Vector3 position;
        bool hit = false;
        Vector3 normal;
        float remaining = 0;
    };
    Pass Sweep(const Vector3& from, const Vector3& motion);
    void Note(const RaycastHit& hit, const Vector3& direction, float length);

    bool grounded = false;
    Vector3 velocityValue;
    int flags = CollisionNone;
    std::vector<ControllerHit> touched;
};

}  // namespace Engine
