#pragma once
// A capsule collider: centre, radius, total height and the local axis it runs along.
#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z

    // The segment between the two sphere centres in world space, and the world radius.
    void WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const;
    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    const char* KindName() const override { return "CapsuleCollider"; }
    ColliderShape Shape() const override;
    std::string Problem() const override;

    // Shared by capsule-shaped colliders.
    static void Segment(const Vector3& worldCenter, const Vector3& axis, float worldHeight, float worldRadius,
                        Vector3& a, Vector3& b);
    static Vector3 ClosestOnCapsule(const Vector3& a, const Vector3& b, float r, const Vector3& p);
};

}  // namespace Engine
