/*
 * Box tests and growth work per axis on the corners that min() and max() rebuild from centre and
 * extents. Growth then hands the new corners to SetMinMax, which converts them back to the stored
 * form.
 */
#include "engine/math/Bounds.h"

#include <ostream>

namespace Engine {

bool Bounds::Contains(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return {Mathf::Clamp(p.x, mn.x, mx.x), Mathf::Clamp(p.y, mn.y, mx.y), Mathf::Clamp(p.z, mn.z, mx.z)};
}

void Bounds::Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
    SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
}

bool Bounds::Intersects(const Bounds& b) const {
    // The boxes overlap when their intervals overlap on x, y and z; a gap on one axis is enough to
    // reject.
    Vector3 amn = min(), amx = max(), bmn = b.min(), bmx = b.max();
    return amn.x <= bmx.x && amx.x >= bmn.x && amn.y <= bmx.y && amx.y >= bmn.y && amn.z <= bmx.z &&
           amx.z >= bmn.z;
}

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "Center: " << b.center << ", Extents: " << b.extents;
}

}  // namespace Engine
