/*
 * Answers geometric queries for a box that its transform scales, rotates and moves. bounds and
 * ClosestPoint both work from scaled half sizes and the world centre, whereas Shape hands out the
 * raw local centre and size.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {

Bounds BoxCollider::bounds() const {
    Vector3 half = Vector3::Scale(size, AbsScale()) * 0.5f;
    // A negative size would otherwise give negative half sizes, which would shrink the extents
    // below and swap the clamp limits in ClosestPoint.
    half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    Quaternion rot = transform()->rotation();
    Vector3 ax = rot * Vector3::Right(), ay = rot * Vector3::Up(), az = rot * Vector3::Forward();
    // Each world extent sums how far the three rotated half axes reach along that axis. Half sizes
    // of 1 turned 45 degrees about y give about (1.41, 1, 1.41).
    Vector3 ext{std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z,
                std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z,
                std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z};
    return {WorldPoint(center), ext};
}

Vector3 BoxCollider::ClosestPoint(const Vector3& position) const {
    Vector3 half = Vector3::Scale(size, AbsScale()) * 0.5f;
    half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    Quaternion rot = transform()->rotation();
    Vector3 c = WorldPoint(center);
    // Undoes only the rotation and position; scale is already in the half sizes, so distances stay
    // in world units.
    Vector3 local = rot.Inverse() * (position - c);
    Vector3 clamped{Mathf::Clamp(local.x, -half.x, half.x), Mathf::Clamp(local.y, -half.y, half.y),
                    Mathf::Clamp(local.z, -half.z, half.z)};
    // A point inside is returned exactly, without rounding from the round trip. Otherwise, with
    // half sizes of 1, local (3, 0.5, -2) clamps to (1, 0.5, -1).
    if (clamped == local) return position;
    return c + rot * clamped;
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Box;
    s.center = center;
    s.size = size;
    return s;
}

std::string BoxCollider::Problem() const {
    if (!center.IsFinite() || !size.IsFinite()) return "its centre or size is not a finite number";
    return {};
}

}  // namespace Engine

AERO_TYPE(Engine::BoxCollider, "Engine.BoxCollider", Engine::Collider) {
    // The field names are strings of their own, so renaming a member does not change them.
    t.Field("center", &Engine::BoxCollider::center);
    t.Field("size", &Engine::BoxCollider::size);
}
