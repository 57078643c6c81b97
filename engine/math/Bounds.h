#pragma once
// Axis-aligned 3D box given by centre and half-extents.

#include <iosfwd>

#include "engine/math/Vector3.h"

namespace Engine {

struct Bounds {
    Vector3 center, extents;

    static Bounds FromCenterSize(const Vector3& center, const Vector3& size) { return {center, size * 0.5f}; }
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    void SetMinMax(const Vector3& mn, const Vector3& mx) { *this = FromMinMax(mn, mx); }
    void SetSize(const Vector3& s) { extents = s * 0.5f; }

    // Inclusive of the faces.
    bool Contains(const Vector3& p) const;
    // The point itself when inside, else the nearest point on the box.
    Vector3 ClosestPoint(const Vector3& p) const;
    float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }
    // Grows the box to include the point or box.
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
    // Grows each side by amount / 2 (so the size grows by amount).
    void Expand(float amount) { extents += Vector3::One() * (amount * 0.5f); }
    void Expand(const Vector3& amount) { extents += amount * 0.5f; }
    // Inclusive: touching boxes intersect.
    bool Intersects(const Bounds& b) const;

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
    bool operator!=(const Bounds& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const Bounds& b);

}  // namespace Engine
