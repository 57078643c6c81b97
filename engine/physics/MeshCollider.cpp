/*
 * Keeps a triangle mesh in local space and transforms its vertices during each query, so cost
 * grows with the mesh. ClosestPoint asks the world first for convex meshes and otherwise walks the
 * triangles. Shape lends out pointers to the lists together with a revision, which SetMesh raises
 * to mark new data.
 */
#include "engine/physics/MeshCollider.h"

#include <limits>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
// Nearest point of triangle abc to p (Ericson's region test).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    // The point lies behind both edges leaving a, so the corner itself is nearest; b and c get the
    // same kind of test.
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Beside edge ab, the fraction is the projection onto it. For a (0,0,0), b (4,0,0), c (0,4,0)
    // and p (1,-2,0), d1 is 4 and d3 is -12, giving 0.25 and the point (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Only the face is left: dividing by the sum turns the three areas into weights that add up to
    // 1.
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}
}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    // The list addresses stay the same, so this counter is what makes the new shape compare
    // unequal. Writing to the public lists directly does not raise it.
    ++revision;
}

Bounds MeshCollider::bounds() const {
    if (vertices.empty()) return {transform()->position(), Vector3::Zero()};
    Vector3 first = transform()->TransformPoint(vertices[0]);
    // Starting at a real vertex keeps the world origin out of the box.
    Bounds box{first, Vector3::Zero()};
    for (const Vector3& v : vertices) box.Encapsulate(transform()->TransformPoint(v));
    return box;
}

Vector3 MeshCollider::ClosestPoint(const Vector3& position) const {
    if (convex && World() != nullptr) {
        Vector3 found;
        // Without an answer from the world, the triangle walk below takes over.
        if (World()->ClosestPointOnConvex(this, position, found)) return found;
    }
    Vector3 best = position;
    float bestDistance = std::numeric_limits<float>::infinity();
    // One or two trailing indices are ignored. If no triangle is usable, the query position itself
    // is returned.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        auto at = [&](int index) { return transform()->TransformPoint(vertices[static_cast<size_t>(index)]); };
        // Negative indices must go before the casts to size_t. Queries do not depend on Problem()
        // having passed, so bad triangles are skipped here.
        if (triangles[i] < 0 || triangles[i + 1] < 0 || triangles[i + 2] < 0) continue;
        size_t n = vertices.size();
        if (static_cast<size_t>(triangles[i]) >= n || static_cast<size_t>(triangles[i + 1]) >= n ||
            static_cast<size_t>(triangles[i + 2]) >= n)
            continue;
        Vector3 q = ClosestOnTriangle(position, at(triangles[i]), at(triangles[i + 1]), at(triangles[i + 2]));
        float d = Vector3::SqrDistance(q, position);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

bool MeshCollider::ContainsPoint(const Vector3& position) const {
    // An open mesh has no inside; without this, points on its surface would count as contained.
    if (!convex) return false;
    return Collider::ContainsPoint(position);
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Mesh;
    s.convex = convex;
    // These point into this collider, so the shape must not outlive it.
    s.vertices = &vertices;
    s.triangles = &triangles;
    s.revision = revision;
    return s;
}

std::string MeshCollider::Problem() const {
    if (triangles.size() < 3 || vertices.size() < 3) return "its mesh has no triangles";
    if (triangles.size() % 3 != 0) return "its triangle list is not a multiple of three indices";
    // Stops at the first bad index, for example "a triangle names vertex 7 of 4".
    for (int index : triangles)
        if (index < 0 || static_cast<size_t>(index) >= vertices.size())
            return "a triangle names vertex " + std::to_string(index) + " of " + std::to_string(vertices.size());
    for (const Vector3& v : vertices)
        if (!v.IsFinite()) return "a vertex is not a finite number";
    return {};
}

}  // namespace Engine

AERO_TYPE(Engine::MeshCollider, "Engine.MeshCollider", Engine::Collider) {
    t.Field("vertices", &Engine::MeshCollider::vertices);
    t.Field("triangles", &Engine::MeshCollider::triangles);
    t.Field("convex", &Engine::MeshCollider::convex);
}
