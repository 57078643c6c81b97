#pragma once
// A height-field collider: a square grid of heights over a width and length, its corner at the object.
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

class TerrainCollider : public Collider {
public:
    // resolution × resolution samples, row by row along z, each 0..1 of size.y.
    std::vector<float> heights;
    int resolution = 0;
    // Width (x), height range (y) and length (z) in local units.
    Vector3 size{100, 10, 100};

    void SetHeights(int samplesPerSide, std::vector<float> values);
    // Surface height in world units above the object at a world x, z (bilinear over the grid's triangles).
    float SampleHeight(const Vector3& worldPosition) const;

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    bool ContainsPoint(const Vector3&) const override { return false; }
    const char* KindName() const override { return "TerrainCollider"; }
    ColliderShape Shape() const override;
    std::string Problem() const override;

private:
    uint64_t revision = 0;
};

}  // namespace Engine
