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
    // Steps of the tiles beside a terrain's four sides (1: none, or one as fine as this tile).
    struct TerrainEdges {
        int left = 1;    // the first column
        int top = 1;     // the last row
        int right = 1;   // the last column
        int bottom = 1;  // the first row
    };
    // The step a terrain really draws at: `step` halved until it divides the grid evenly.
    int TerrainStep(int step) const;
    // A terrain drawn from every `step`-th height sample; along a side whose neighbour draws coarser, the
    // samples between the neighbour's lie on its straight edge, so the two tiles meet without gaps. The full
    // mesh for step 1 with no coarser side, or for anything but a generated terrain.
    Mesh* TerrainMeshAtStep(int step, TerrainEdges edges);
    Mesh* TerrainMeshAtStep(int step);
    void SetMesh(Mesh* value) { mesh.Reset(value); }

    void Awake() override;
};

}  // namespace Engine
