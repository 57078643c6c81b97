#pragma once
// Generated primitive meshes: box, sphere, capsule, cylinder, plane and height-field terrain.
#include <memory>
#include <vector>

#include "engine/math/Colour.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/TerrainPalette.h"

namespace Engine {

class MeshFactory {
public:
    // Centred on the origin.
    static std::unique_ptr<Mesh> Box(const Vector3& size = Vector3::One());
    static std::unique_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Axis along y; `height` includes both caps (at least 2 × radius).
    static std::unique_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
    static std::unique_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // In the xz plane facing up, centred.
    static std::unique_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 10);
    // Heights in [0, 1], row-major (`columns` per row along x, rows along z); spans x in [0, size.x],
    // y in [0, size.y], z in [0, size.z]. Vertex colours come from the palette by height and slope.
    static std::unique_ptr<Mesh> HeightField(const std::vector<float>& heights, int columns, int rows, const Vector3& size,
                                             const TerrainPalette& palette = TerrainPalette::Plain(Colour::White()));
};

}  // namespace Engine
