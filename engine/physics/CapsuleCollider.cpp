/*
 * Turns an authored capsule into a world-space segment plus a radius, and answers bounds and
 * nearest-point queries from that pair. WorldSegment applies the object's scale and rotation for
 * both queries, so they describe the same capsule. Segment and ClosestOnCapsule are static and
 * also serve CharacterController, while Shape passes on the unscaled local values.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

void CapsuleCollider::Segment(const Vector3& worldCenter, const Vector3& axis, float worldHeight, float worldRadius,
                              Vector3& a, Vector3& b) {
    // A height of two radii or less gives 0, so both ends meet and the capsule becomes a sphere.
    // Height 2 with radius 0.5 gives 0.5, putting the ends 1 apart.
    float half = Mathf::Max(0.0f, worldHeight * 0.5f - worldRadius);
    a = worldCenter - axis * half;
    b = worldCenter + axis * half;
}

Vector3 CapsuleCollider::ClosestOnCapsule(const Vector3& a, const Vector3& b, float r, const Vector3& p) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // A sphere-like capsule has a zero-length segment; t stays 0 there instead of dividing by
    // zero.
    float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
    Vector3 onAxis = a + ab * t;
    Vector3 d = p - onAxis;
    // Returning inside points unchanged also means d is never zero when it is normalised below.
    if (d.SqrMagnitude() <= r * r) return p;
    return onAxis + d.Normalized() * r;
}

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const {
    Vector3 s = AbsScale();
    // An axis outside 0 to 2 falls back to y; Shape applies the same fallback so both agree.
    int axisIndex = direction < 0 || direction > 2 ? 1 : direction;
    Vector3 localAxis = axisIndex == 0 ? Vector3::Right() : axisIndex == 1 ? Vector3::Up() : Vector3::Forward();
    float axisScale = s[axisIndex];
    // The cross-section stays round by taking the larger of the two scales across the axis. Scale
    // (2, 3, 1) along y turns radius 0.5 into 1 and height 2 into 6.
    float radial = axisIndex == 0 ? Mathf::Max(s.y, s.z) : axisIndex == 1 ? Mathf::Max(s.x, s.z) : Mathf::Max(s.x, s.y);
    worldRadius = std::fabs(radius) * radial;
    float worldHeight = Mathf::Max(std::fabs(height) * axisScale, 2 * worldRadius);
    Segment(WorldPoint(center), transform()->rotation() * localAxis, worldHeight, worldRadius, a, b);
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    Bounds box = Bounds::FromMinMax(Vector3::Min(a, b), Vector3::Max(a, b));
    box.Expand(2 * r);
    return box;
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& position) const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    return ClosestOnCapsule(a, b, r, position);
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction < 0 || direction > 2 ? 1 : direction;
    return s;
}

std::string CapsuleCollider::Problem() const {
    // Finiteness is tested first, so the radius test below sees only real numbers; it refuses
    // negative ones too.
    if (!std::isfinite(radius) || !std::isfinite(height) || !center.IsFinite()) return "its size is not a finite number";
    if (!(radius > 0)) return "its radius is zero";
    return {};
}

}  // namespace Engine

AERO_TYPE(Engine::CapsuleCollider, "Engine.CapsuleCollider", Engine::Collider) {
    t.Field("center", &Engine::CapsuleCollider::center);
    t.Field("radius", &Engine::CapsuleCollider::radius);
    t.Field("height", &Engine::CapsuleCollider::height);
    t.Field("direction", &Engine::CapsuleCollider::direction);
}
