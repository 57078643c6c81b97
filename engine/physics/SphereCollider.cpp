/*
 * Gives a sphere collider its world-space bounds and nearest point, both through WorldRadius,
 * while Shape hands out the unscaled local values.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/TypeRegistration.h"

namespace Engine {

float SphereCollider::WorldRadius() const {
    Vector3 s = AbsScale();
    // The absolute value keeps a negative radius from giving a negative size; radius 0.5 at scale
    // (1, 3, 2) gives 1.5.
    return std::fabs(radius) * Mathf::Max(s.x, s.y, s.z);
}

Bounds SphereCollider::bounds() const {
    float r = WorldRadius();
    return {WorldPoint(center), Vector3{r, r, r}};
}

Vector3 SphereCollider::ClosestPoint(const Vector3& position) const {
    Vector3 c = WorldPoint(center);
    Vector3 d = position - c;
    float r = WorldRadius();
    // A point inside is its own answer, which also keeps a zero offset from being normalised.
    if (d.SqrMagnitude() <= r * r) return position;
    return c + d.Normalized() * r;
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

std::string SphereCollider::Problem() const {
    if (!std::isfinite(radius) || !center.IsFinite()) return "its radius or centre is not a finite number";
    if (!(radius > 0)) return "its radius is zero";
    return {};
}

}  // namespace Engine

AERO_TYPE(Engine::SphereCollider, "Engine.SphereCollider", Engine::Collider) {
    t.Field("center", &Engine::SphereCollider::center);
    t.Field("radius", &Engine::SphereCollider::radius);
}
