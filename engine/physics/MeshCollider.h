#pragma once
// A triangle-mesh collider from authored or generated vertex and triangle lists; convex or not.
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
    // Convex meshes may move with dynamic bodies; others only stand still or ride kinematic ones.
    bool convex = false;

    // Replaces the mesh (generated data); the world rebuilds the shape at its next step.
    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    bool ContainsPoint(const Vector3& position) const override;
    const char* KindName() const override { return "MeshCollider"; }
    ColliderShape Shape() const override;
    std::string Problem() const override;

private:
    uint64_t revision = 0;
};

}  // namespace Engine
