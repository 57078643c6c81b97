/*
 * Compares two shapes exactly, field by field, without any float tolerance.
 */
#include "engine/physics/ColliderShape.h"

namespace Engine {

namespace {
template <typename T>
bool SameBuffer(const std::vector<T>* a, const std::vector<T>* b) {
    // Contents are never read: equal values in two separate vectors count as different, and an
    // edit in place shows only through the revision. Two null buffers match.
    if (a == nullptr || b == nullptr) return a == b;
    return a == b && a->size() == b->size();
}
bool Exact(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

bool ColliderShape::operator==(const ColliderShape& o) const {
    return kind == o.kind && Exact(center, o.center) && Exact(size, o.size) && radius == o.radius && height == o.height &&
           direction == o.direction && convex == o.convex && SameBuffer(vertices, o.vertices) &&
           SameBuffer(triangles, o.triangles) && SameBuffer(heights, o.heights) && resolution == o.resolution &&
           revision == o.revision;
}

}  // namespace Engine
