#pragma once
// A sphere collider: centre in local space and a radius scaled by the object's largest scale.
#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    // Radius in world units.
    float WorldRadius() const;
    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    const char* KindName() const override { return "SphereCollider"; }
    ColliderShape Shape() const override;
    std::string Problem() const override;
};

}  // namespace Engine
