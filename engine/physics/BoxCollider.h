#pragma once
// A box collider: centre and size in the object's local space.
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    const char* KindName() const override { return "BoxCollider"; }
    ColliderShape Shape() const override;
    std::string Problem() const override;
};

}  // namespace Engine
