#pragma once
// Triangle mesh on the CPU: positions, normals, vertex colours, texture coordinates and indices.
#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Colour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Mesh : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Colour> colours;
    std::vector<Vector2> uv;
    std::vector<uint32_t> indices;  // triangles, clockwise seen from the front (left-handed frame)

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    const Bounds& bounds() const { return localBounds; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Fills missing normals, colours (white) and uvs (zero) and recomputes the bounds; call after editing.
    void Finish();
    // Every colour set to one value.
    void SetColour(const Colour& colour);
    // Bumped by Finish(); a renderer re-uploads when it changes.
    uint64_t version() const { return changeVersion; }

private:
    Bounds localBounds;
    uint64_t changeVersion = 0;
};

}  // namespace Engine
