#pragma once
// Holds the mesh an object draws: an assigned one, or a generated primitive described by its fields.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/TerrainPalette.h"

namespace Engine {

enum class PrimitiveType { None, Box, Sphere, Capsule, Cylinder, Plane, Terrain };

class MeshFilter : public Component {
public:
    bool IsBehaviour() const override { return false; }

    // An assigned mesh wins over the primitive fields.
    Ref<Mesh> mesh;
    PrimitiveType primitive = PrimitiveType::None;
    // Box: size; plane: x by z; terrain: extent (x, height, z).
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2;
    int segments = 24;
    // Terrain: heights in [0, 1], row-major, `terrainColumns` per row; ground colours by height and slope.
    std::vector<float> terrainHeights;
    int terrainColumns = 0;
    int terrainRows = 0;
    TerrainPalette terrainPalette = TerrainPalette::Plain(Colour::White());

    // The mesh drawn (generating the primitive on first use).
    Mesh* sharedMesh();
    // A terrain drawn from every `step`-th height sample (halved until it divides the grid evenly); the
    // full mesh for step 1 or anything but a generated terrain.
    Mesh* TerrainMeshAtStep(int step);
    void SetMesh(Mesh* value) { mesh.Reset(value); }

    void Awake() override;
};

}  // namespace Engine
